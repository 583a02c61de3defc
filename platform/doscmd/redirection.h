// Standard input and output pointed at files for one command, and the files that carry
// a pipe's text from one command to the next, as COMMAND.COM passes it.
#pragma once

#include <string>

namespace doscmd {

// Points standard input and output (descriptors 0 and 1) elsewhere while it lives, and
// back when it goes. Both doscmd's own output and the programs it starts follow them.
class StreamRedirect {
 public:
  StreamRedirect() = default;
  ~StreamRedirect();
  StreamRedirect(const StreamRedirect&) = delete;
  StreamRedirect& operator=(const StreamRedirect&) = delete;

  // Makes file (which this takes and closes) descriptor which (0 or 1).
  void Point(int which, int file);

 private:
  int saved_[2] = {-1, -1};
};

// Opens the file a redirection names, a DOS path or a Linux path: for reading, or for
// writing from its start or at its end. The devices NUL and CON (any extension, any
// folder) are the null device and the console. Returns the descriptor, or -1 after the
// MS-DOS message ("File not found" for a missing input, "File creation error").
int OpenRedirection(const std::string& name, bool output, bool append);

// An unnamed temporary file, for the text of one pipe; -1 when none can be made.
int OpenPipeFile();

}  // namespace doscmd
