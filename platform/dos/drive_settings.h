// Drives kept in VORLAN.INI, for a program started without DOS_DRIVES (from the desktop):
//   [DRIVES]
//   C=/home/me/dos
#pragma once

#include <string>
#include <vector>

namespace dos {

// The folder of VORLAN.INI (the Windows directory): $XDG_CONFIG_HOME/vorlan when that is
// an absolute path, else ~/.config/vorlan.
std::string ConfigurationFolder();

// The name under which the [DRIVES] entries are reported: "VORLAN.INI [DRIVES]".
extern const char* const DriveSettingsName;

// The entries of the [DRIVES] section of VORLAN.INI in the order written, blanks and
// CR around them removed; blank lines and comments (";") skipped. The section name
// matches without regard to case. Empty when the file or the section is missing; empty
// too, with *err (when not null) telling why, when the file is there but cannot be read.
std::vector<std::string> DriveSettings(std::string* err = nullptr);

}  // namespace dos
