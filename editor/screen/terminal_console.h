// The text screen on a real terminal, through ncursesw.
//
// The terminal is taken over lazily, on the first key wait or console sequence, so that
// the program's standard output works as usual until then; EndFullScreen gives the
// terminal back (normal screen, cursor shown, cooked mode) until the console is used
// again. The terminal is also given back at exit and when SIGTERM, SIGHUP or SIGINT
// ends the program.
#pragma once

#include <memory>

#include "editor/screen/console.h"

namespace screen {

std::unique_ptr<Console> MakeTerminalConsole();

// Installs the terminal console behind ReadKey and the console operations. Returns 1;
// 0, installing nothing, when standard input is not a terminal.
int InstallTerminalConsole();

}  // namespace screen
