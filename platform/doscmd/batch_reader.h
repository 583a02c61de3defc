// Reading a batch file a line at a time, as COMMAND.COM does.
#pragma once

#include <sys/types.h>

#include <string>

namespace doscmd {

enum class BatchRead {
  Line,     // *line holds the next line
  End,      // the file ends (its end, or a Ctrl-Z byte)
  Missing,  // the file cannot be opened or read now
};

// Reads the line of the batch file at host path host that begins at *offset, and moves
// *offset behind its line end. The file is opened for this one line and closed again, so
// a batch file holds no memory for lines not yet run, and one that is changed or deleted
// while it runs is read as it is now. CR bytes are dropped; a NUL ends the line's text,
// the rest up to the line end being skipped.
BatchRead ReadBatchLine(const std::string& host, off_t* offset, std::string* line);

}  // namespace doscmd
