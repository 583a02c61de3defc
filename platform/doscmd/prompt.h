// The interactive prompt: "doscmd" with no command reads command lines at "C:\WORK>"
// until EXIT or the end of its input.
#pragma once

namespace doscmd {

// Reads and runs command lines; on a terminal with line editing and a history of the
// lines typed (libedit). Returns the exit status, 0.
int RunPrompt();

}  // namespace doscmd
