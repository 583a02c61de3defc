#include "platform/lzh/lharc_extract.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/lzh/archive_writer.h"

namespace lzh {
namespace {

// Makes every missing folder of path, its last component only when includingLast.
std::string MakeFolders(const std::string& path, bool includingLast) {
  std::string target = includingLast ? path : path.substr(0, path.rfind('/'));
  for (size_t at = 0; at != std::string::npos;) {
    at = target.find('/', at + 1);
    std::string folder = target.substr(0, at);
    struct stat st;
    if (folder.empty()) continue;
    if (stat(folder.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
    } else if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
      return std::strerror(errno);
    }
  }
  return "";
}

}  // namespace

std::string WriteMember(const Member& m, const std::string& hostPath) {
  bool inFolder = m.name.find_first_of("/\\") != std::string::npos;
  std::string why = m.folder || inFolder ? MakeFolders(hostPath, m.folder) : "";
  if (!why.empty() || m.folder) return why;
  Replacing how;
  how.modified = m.span.fields.modified;
  how.newInPlace = true;
  return ReplaceFile(hostPath, m.data.data(), m.data.size(), how);
}

}  // namespace lzh
