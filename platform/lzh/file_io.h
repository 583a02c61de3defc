// Reading and writing descriptors whole, past interrupted calls: shared by the archive
// writer and extraction.
#pragma once

#include <stddef.h>
#include <sys/types.h>

namespace lzh {

// Reads up to size bytes from fd into buffer, again after EINTR.
// Returns the bytes read (0 at the end), or -1 with errno set.
ssize_t ReadSome(int fd, void* buffer, size_t size);

// Writes all size bytes of data to fd, again after EINTR and short writes.
// Returns 0, or the errno of the failure (ENOSPC for a write that took nothing).
int WriteAll(int fd, const void* data, size_t size);

}  // namespace lzh
