#include "platform/dos/readable_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos/dos_path.h"

namespace dos {

int OpenRegularFile(const std::string& host, std::string* err, int* number) {
  std::string why;
  int code = 0;  // the open's errno, or the refusal's
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, and some
  // devices wait for a line. O_NOCTTY: a terminal never becomes this process's own.
  int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    code = errno;
    why = std::strerror(code);
  } else if (S_ISDIR(info.st_mode)) {
    code = EISDIR;
    why = std::strerror(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    code = EINVAL;
    why = "Not a regular file";
  } else {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
  }
  if (fd >= 0) close(fd);
  if (err) *err = why;
  if (number) *number = code;
  return -1;
}

bool CheckReadableFile(const char* path, std::string* err) {
  // A DOS name never holds a wildcard; a search would take it for a pattern and a save
  // would create a file no DOS program can name.
  if (std::strpbrk(path, "*?") != nullptr) {
    *err = "A file name cannot hold * or ?";
    return false;
  }
  std::string host = HostPathOf(path);
  struct stat info;
  if (host.empty() || stat(host.c_str(), &info) != 0) return true;  // a new file
  int fd = OpenRegularFile(host, err);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace dos
