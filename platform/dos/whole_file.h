// Reading and writing whole files past interrupted and short calls. These only repeat
// the system's calls, so they answer as the calls do: false with errno set.
#pragma once

#include <stddef.h>

#include <string>

namespace dos {

// Writes all size bytes of bytes to file, again after EINTR and short writes. False with
// errno set when a write fails.
bool WriteWhole(int file, const char* bytes, size_t size);

// Every byte of the file at host, appended to *bytes; a link is not followed and a FIFO is
// never waited on. False with errno set when it cannot be opened or read.
bool ReadWhole(const std::string& host, std::string* bytes);

}  // namespace dos
