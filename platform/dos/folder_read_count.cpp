#include "platform/dos/folder_read_count.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdarg.h>

namespace dos {

std::map<std::string, int>& FolderReads() {
  static std::map<std::string, int> reads;
  return reads;
}

}  // namespace dos

extern "C" {
DIR* __real_opendir(const char* name);
int __real_open(const char* path, int flags, ...);

DIR* __wrap_opendir(const char* name) {
  ++dos::FolderReads()[name];
  return __real_opendir(name);
}

int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list rest;
    va_start(rest, flags);
    mode = va_arg(rest, mode_t);
    va_end(rest);
  }
  // A folder opened to be read; an unnamed file is made in a folder opened with O_TMPFILE,
  // which holds O_DIRECTORY's bit.
  if ((flags & O_DIRECTORY) && (flags & O_TMPFILE) != O_TMPFILE) ++dos::FolderReads()[path];
  return __real_open(path, flags, mode);
}
}
