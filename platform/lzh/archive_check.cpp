#include "platform/lzh/archive_check.h"

#include <string>

#include "platform/dos/dos_path.h"
#include "platform/lzh/lzh_archive.h"

namespace lzh {

int LibarchiveCheck::IsWholeArchive(const char* path) {
  std::string host = dos::HostPathOf(path);
  if (host.empty()) return 0;
  Archive archive;
  return archive.Load(host, false);
}

ArchiveCheck& SystemArchiveCheck() {
  static LibarchiveCheck check;
  return check;
}

}  // namespace lzh
