// The DOS box: a terminal window that runs a console program and closes when it ends.
#pragma once

#include <string>
#include <vector>

namespace win {

// The terminal command that opens a DOS box, ready for the command to be appended: the
// words of $TERMINAL, else x-terminal-emulator, else xterm (the first one that is an
// executable), then "-geometry 80x25" for terminals of the xterm family, then "-e".
// Empty when DISPLAY is unset or empty, or no terminal program is found.
std::vector<std::string> DosBoxTerminal();

}  // namespace win
