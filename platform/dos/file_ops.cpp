#include "platform/dos/file_ops.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos/dos_path.h"

namespace dos {

namespace {

bool IsHiddenName(const std::string& host) {
  size_t slash = host.rfind('/');
  return host.compare(slash + 1, 1, ".") == 0;
}

// Renames without ever replacing to. Filesystems that cannot do that in one step get a
// hard link, which fails as well when to exists, and then lose the old name; when that
// fails, the new name goes again, so the file keeps one name.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 1;
  if (errno != EINVAL && errno != ENOSYS) return 0;
  if (link(from.c_str(), to.c_str()) != 0) return 0;
  if (unlink(from.c_str()) == 0) return 1;
  unlink(to.c_str());
  return 0;
}

}  // namespace

int DeleteFile(const char* path) {
  ResolvedPath place;
  if (!ResolvePath(path, &place) || IsHiddenName(place.host)) return 0;
  struct stat info;
  if (stat(place.host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  if (!(info.st_mode & S_IWUSR)) return 0;  // read-only; root could delete it otherwise
  return unlink(place.host.c_str()) == 0 ? 1 : 0;
}

int RenameFile(const char* from, const char* to) {
  ResolvedPath source, target;
  if (!ResolvePath(from, &source) || !ResolvePath(to, &target)) return 0;
  struct stat info;
  if (lstat(source.host.c_str(), &info) != 0) return 0;
  return RenameNoReplace(source.host, target.host);
}

}  // namespace dos
