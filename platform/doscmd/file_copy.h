// COPY's binary copy of one host file onto another.
#pragma once

#include <string>

namespace doscmd {

enum class CopyResult { Copied, OntoItself, CreateError, WriteError, ReadError };

// Copies the bytes of the host file from into the host file to. The copy goes into a new
// file beside to (unnamed where the file system allows), which takes to's place only
// when it is whole, so a failed or killed copy leaves an old file as it was and no
// temporary behind. The new file gets from's permission bits. A failure whose reason the
// result does not tell (a temporary that stays) is also one line on standard error.
CopyResult CopyHostFile(const std::string& from, const std::string& to);

}  // namespace doscmd
