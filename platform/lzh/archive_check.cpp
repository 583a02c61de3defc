/*
 * Answers whether a DOS path names an LZH archive that loads without error, and lists its file
 * members on request.
 */
#include "platform/lzh/archive_check.h"

#include <string>

#include "platform/dos/dos_path.h"
#include "platform/lzh/lzh_archive.h"

namespace lzh {

int LzhArchiveCheck::IsWholeArchive(const char* path, std::vector<std::string>* memberNames) {
  // Cleared before the early returns, so a failed check leaves no names from an earlier call.
  if (memberNames != nullptr) memberNames->clear();
  std::string host = dos::HostPathOf(path);
  if (host.empty()) return 0;
  Archive archive;
  std::string err;  // Repair's caller knows only whole or not
  if (!archive.Load(host, &err)) return 0;
  if (memberNames != nullptr) {
    for (const Member& member : archive.members())
      if (!member.folder) memberNames->push_back(member.name);
  }
  return 1;
}

ArchiveCheck& SystemArchiveCheck() {
  static LzhArchiveCheck check;
  return check;
}

}  // namespace lzh
