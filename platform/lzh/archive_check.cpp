/*
 * Tells in advance whether an extraction would succeed: it loads the archive, then plans the
 * extraction of every member into the current folder. The first step that fails ends the check
 * with its reason, and names are collected only once the plan has succeeded.
 */
#include "platform/lzh/archive_check.h"

#include <string>

#include "platform/dos/dos_path.h"
#include "platform/lzh/lharc_extract.h"
#include "platform/lzh/lharc_names.h"
#include "platform/lzh/lzh_archive.h"

namespace lzh {

int LzhArchiveCheck::IsWholeArchive(const char* path, std::vector<std::string>* memberNames,
                                    std::string* why) {
  std::string reason;
  // Load, Open and Plan can then write a reason even when the caller wants none.
  if (why == nullptr) why = &reason;
  if (memberNames != nullptr) memberNames->clear();
  std::string host = dos::HostPathOf(path);
  if (host.empty()) {
    *why = std::string(path) + ": no such drive or folder";
    return 0;
  }
  Archive archive;
  if (!archive.Load(host, why)) {
    *why = Printable(std::string(path) + ": " + *why);
    return 0;
  }
  // The plan lharc x follows, in the folder it will extract into.
  Extraction extraction;
  // Plan takes indexes into members(): three members give 0, 1, 2.
  std::vector<size_t> every(archive.members().size());
  for (size_t i = 0; i < every.size(); ++i) every[i] = i;
  if (!extraction.Open(dos::HostPathOf("."), why) || !extraction.Plan(archive, every, why)) {
    *why = Printable(std::string(path) + ": " + *why);
    return 0;
  }
  if (memberNames != nullptr) {
    for (size_t i = 0; i < every.size(); ++i)
      if (archive.members()[i].kind == MemberKind::File)
        memberNames->push_back(extraction.PlaceOf(i));
  }
  return 1;
}

ArchiveCheck& SystemArchiveCheck() {
  static LzhArchiveCheck check;
  return check;
}

}  // namespace lzh
