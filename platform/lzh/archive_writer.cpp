#include "platform/lzh/archive_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/lzh/crc16.h"
#include "platform/lzh/lh5_encoder.h"
#include "platform/lzh/lzh_header.h"

namespace lzh {

std::vector<unsigned char> PackMember(const std::string& name, const std::string& bytes,
                                      uint32_t modified) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::vector<unsigned char> packed;
  if (!bytes.empty()) packed = EncodeLh5(data, bytes.size());
  bool store = packed.size() >= bytes.size();
  HeaderFields fields;
  fields.method = store ? "-lh0-" : "-lh5-";
  fields.packedSize = store ? bytes.size() : packed.size();
  fields.originalSize = bytes.size();
  fields.modified = modified;
  fields.crc = Crc16(data, bytes.size());
  fields.name = name;
  std::vector<unsigned char> member = Level2Header(fields);
  if (store)
    member.insert(member.end(), data, data + bytes.size());
  else
    member.insert(member.end(), packed.begin(), packed.end());
  return member;
}

namespace {

int WriteAll(int fd, const unsigned char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Opens a new hidden file beside hostPath, named after it, this process and a count;
// *temp gets its name. Opened with mode 0666, so the umask has its say.
int OpenTemporary(const std::string& hostPath, std::string* temp) {
  static unsigned count = 0;
  static const long pid = getpid();
  size_t slash = hostPath.rfind('/') + 1;  // 0 without a slash
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = hostPath.substr(0, slash) + "." + hostPath.substr(slash) + "." + std::to_string(pid) +
            "-" + std::to_string(count++);
    int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Puts temp in the place of hostPath. An old file there is swapped with it in one step,
// then removed; where the file system cannot swap, it is moved aside first. Renaming
// over an existing file instead would make the file system write out the new one's data
// at once, a wait for every file extracted over an old one.
int MoveIntoPlace(const std::string& temp, const std::string& hostPath, bool hadOld) {
  if (hadOld &&
      renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, hostPath.c_str(), RENAME_EXCHANGE) == 0) {
    unlink(temp.c_str());
    return 0;
  }
  std::string aside = temp + ".old";
  hadOld = hadOld &&
           renameat2(AT_FDCWD, hostPath.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0;
  if (rename(temp.c_str(), hostPath.c_str()) != 0) {
    int error = errno;
    if (hadOld) rename(aside.c_str(), hostPath.c_str());
    return error;
  }
  if (hadOld) unlink(aside.c_str());
  return 0;
}

}  // namespace

std::string ReplaceFile(const std::string& hostPath, const void* data, size_t size,
                        const Replacing& how) {
  std::string temp = hostPath;
  int fd = -1;
  if (how.newInPlace) fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  struct stat old;
  bool exists = fd < 0 && lstat(hostPath.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return "a folder is in the way";
  if (fd < 0) {
    fd = OpenTemporary(hostPath, &temp);
    if (fd < 0) return std::strerror(errno);
    if (exists && how.keepMode && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
  }
  int error = WriteAll(fd, static_cast<const unsigned char*>(data), size);
  if (error == 0 && how.modified >= 0) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(how.modified), 0}};
    futimens(fd, times);
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && temp != hostPath) error = MoveIntoPlace(temp, hostPath, exists);
  if (error != 0) {
    unlink(temp.c_str());
    return std::strerror(error);
  }
  return "";
}

}  // namespace lzh
