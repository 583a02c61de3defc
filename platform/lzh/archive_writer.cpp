#include "platform/lzh/archive_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

std::string ReplaceFile(const std::string& hostPath, const std::vector<unsigned char>& image) {
  size_t slash = hostPath.rfind('/');
  std::string folder = slash == std::string::npos ? "." : hostPath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  std::string temp = folder + (folder == "." ? "/." : ".") + name + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return std::strerror(errno);
  // mkstemp makes the file for its owner only; a new archive is as readable as any file.
  mode_t mask = umask(0);
  umask(mask);
  struct stat old;
  mode_t mode = stat(hostPath.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask);
  fchmod(fd, mode);
  size_t done = 0;
  int error = 0;
  while (done < image.size()) {
    ssize_t n = write(fd, image.data() + done, image.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temp.c_str(), hostPath.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temp.c_str());
    return std::strerror(error);
  }
  return "";
}

}  // namespace lzh
