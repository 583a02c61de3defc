// Opening a file for reading without ever blocking, and telling why a file to be edited
// cannot be read.
#pragma once

#include <string>

namespace dos {

// Opens host (a host path) for reading without waiting on it: only a regular file is
// opened, and a FIFO or a device is refused, never waited on. Returns a descriptor
// (close-on-exec, blocking reads); returns -1 and sets *err (when err is not null) on
// failure: the system's reason, "Is a directory" or "Not a regular file"; *code (when code
// is not null) is then the system's error number: the open's, EISDIR, or EINVAL for a
// file that is not regular (ENOENT tells a missing file).
int OpenRegularFile(const std::string& host, std::string* err, int* code = nullptr);

// Whether path (a DOS path) can be a file that is read and then saved under its name:
// true when nothing exists there yet or it is a regular file that can be read. Returns
// false and sets *err (why, in a few words) when it exists and cannot be read (a folder,
// a FIFO, a device, a file its owner may not read) or the name holds a wildcard (* or ?).
bool CheckReadableFile(const char* path, std::string* err);

}  // namespace dos
