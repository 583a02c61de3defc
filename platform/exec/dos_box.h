// The DOS box: a terminal window that runs a console program, titled with its command line.
#pragma once

#include <string>
#include <vector>

namespace win {

// The terminal command that opens a DOS box, ready for the command to be appended: the
// words of $TERMINAL, else x-terminal-emulator, else xterm (the first one that is an
// executable), then the words that ask for 80 columns by 25 rows and those before a
// command, as the terminal takes them: "-geometry 80x25 -e" for the xterm family,
// "--geometry=80x25 --" for gnome-terminal, "--geometry=80x25 -x" for xfce4-terminal
// and mate-terminal, "-p TerminalColumns=80 -p TerminalRows=25 -e" for konsole; a
// terminal reached through symbolic links (x-terminal-emulator) is the one they lead
// to. Any other terminal gets only "-e". Every known kind but konsole, which has no such
// option, is also told to take title as the window's title ("-T TITLE", "--title=TITLE").
// Empty when DISPLAY is unset or empty, or no terminal program is found.
std::vector<std::string> DosBoxTerminal(const std::string& title);

}  // namespace win
