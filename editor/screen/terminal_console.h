// The text screen on a real terminal, through ncursesw.
//
// The terminal is taken over lazily, on the first key wait, so that the program's
// standard output works as usual until then. From then on the terminal stays on its
// alternate screen until the program ends (at exit, or when any signal that can be
// caught ends it); what the program prints to standard output meanwhile is kept and
// printed on the normal screen when the terminal is given back.
#pragma once

#include <memory>
#include <string>

#include "editor/screen/console.h"

namespace screen {

// leaveStatus: the exit status with which Ctrl-Q ends the program while the window is
// too small for the screen (Ctrl-C ends it as SIGINT does).
std::unique_ptr<Console> MakeTerminalConsole(int leaveStatus);

// Installs the terminal console behind ReadKey and the console operations, before
// anything is written. False, installing nothing, with the reason in *err, when
// standard input is not a terminal or the terminal cannot show the screen (it cannot
// move the cursor or clear, as TERM=dumb, or no description fits it). A terminal whose
// own description is not installed is driven as xterm-256color, else xterm, and the
// program says so on standard error when it gives the terminal back.
bool InstallTerminalConsole(int leaveStatus, std::string* err);

}  // namespace screen
