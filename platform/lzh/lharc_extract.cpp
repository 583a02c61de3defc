#include "platform/lzh/lharc_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

std::string WriteFileBytes(const Member& m, const std::string& hostPath) {
  std::string temp = hostPath.substr(0, hostPath.rfind('/') + 1) + ".lharc.XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return std::strerror(errno);
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  size_t done = 0;
  int error = 0;
  while (done < m.data.size()) {
    ssize_t n = write(fd, m.data.data() + done, m.data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(m.span.fields.modified), 0}};
  if (error == 0) futimens(fd, times);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temp.c_str(), hostPath.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temp.c_str());
    return std::strerror(error);
  }
  return "";
}

}  // namespace

std::string WriteMember(const Member& m, const std::string& hostPath) {
  std::string why = MakeFolders(hostPath, m.folder);
  if (!why.empty() || m.folder) return why;
  struct stat st;
  if (stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "a folder is in the way";
  return WriteFileBytes(m, hostPath);
}

}  // namespace lzh
