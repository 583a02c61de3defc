/*
 * Wraps read and write in retry loops, so callers need not handle EINTR or, when writing, partial
 * counts.
 */
#include "platform/lzh/file_io.h"

#include <errno.h>
#include <unistd.h>

namespace lzh {

ssize_t ReadSome(int fd, void* buffer, size_t size) {
  for (;;) {
    ssize_t n = read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

int WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A write returning 0 sets no errno, and retrying it could loop forever.
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace lzh
