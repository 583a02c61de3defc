// COPY's copy of host files onto another: one file, or several joined.
#pragma once

#include <string>
#include <vector>

namespace doscmd {

// CopiedNotCleaned: copied, but a temporary's mark stays (said on stderr): a failure.
enum class CopyResult { Copied, OntoItself, CreateError, WriteError, ReadError, CopiedNotCleaned };

// A file to copy from: its host path, and whether it is text (/A), read up to its first
// Ctrl-Z, or binary (/B), read whole.
struct CopySource {
  std::string host;
  bool text = false;
};

// Writes the sources one after the other into the host file to, and a Ctrl-Z behind them
// when endWithCtrlZ. The bytes go into a new file beside to (unnamed where the file
// system allows), which takes to's place only when it is whole, so a failed or killed
// copy leaves an old file as it was and no temporary behind, and to may be one of the
// sources (COPY A+B A appends B to A). The new file gets the first source's permission
// bits. OntoItself: one source that is to itself. A failure whose reason the result
// does not tell (a temporary that stays) is also one line on standard error.
CopyResult CopyHostFiles(const std::vector<CopySource>& sources, const std::string& to,
                         bool endWithCtrlZ);

}  // namespace doscmd
