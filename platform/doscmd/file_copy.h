// COPY's binary copy of one host file onto another.
#pragma once

#include <string>

namespace doscmd {

enum class CopyResult { Copied, OntoItself, CreateError, WriteError, ReadError };

// Copies the bytes of the host file from into the host file to. The copy goes into a new
// file beside to, renamed over it only when it is whole, so a failed copy leaves an old
// file as it was. The new file gets from's permission bits.
CopyResult CopyHostFile(const std::string& from, const std::string& to);

}  // namespace doscmd
