// The line on standard error that says why a start failed: the message boxes keep their
// designed texts ("Execute Error[2]"), so the words for the user are here.
#pragma once

#include <string>

namespace win {

// Why a start failed, in words, for a WinExec result (2, 3, 5, 8, 11) and the program
// word it concerned: "LHARQ not found", "TOOL.EXE is not a program".
std::string StartErrorReason(unsigned code, const std::string& program);

// Writes "NAME: cannot start 'COMMAND LINE': REASON" on standard error, NAME being the
// running program's, as one line (control characters shown as '?').
void ReportStartError(const std::string& commandLine, const std::string& reason);

}  // namespace win
