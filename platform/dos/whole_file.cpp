/*
 * Repeats write and read until all bytes have passed, retrying on EINTR, so a caller sees false
 * only for a real failure.
 */
#include "platform/dos/whole_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace dos {

bool WriteWhole(int file, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(file, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// When a read fails midway, the bytes already appended stay in *bytes.
bool ReadWhole(const std::string& host, std::string* bytes) {
  int file = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (file < 0) return false;
  char buffer[65536];
  ssize_t n = 0;
  while ((n = read(file, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    bytes->append(buffer, static_cast<size_t>(n));
  }
  // close may change errno, so the read's error is kept across it.
  int code = errno;
  close(file);
  errno = code;
  return n == 0;
}

}  // namespace dos
