// Running batch files line by line, as COMMAND.COM does.
#pragma once

#include <string>
#include <vector>

#include "platform/doscmd/batch_state.h"

namespace doscmd {

// The line with %0 to %9 replaced by the parameters (missing ones by nothing) and %%
// by %; any other % stays as it is.
std::string ReplaceParameters(const std::string& line, const std::vector<std::string>& parameters);

// Runs one line of a batch file: replaces its parameters, shows it behind the prompt
// unless it begins with "@" or ECHO is off, then runs the internal command or program.
// Empty lines and labels (":NAME") do nothing.
void RunBatchLine(const std::string& line, BatchState* state);

// Runs the batch file at host path host with parameters (%0 first), and any batch file
// it goes over to. Returns 1, or 0 when a batch file could not be read ("Batch file
// missing" shown).
int RunBatchFile(const std::string& host, const std::vector<std::string>& parameters,
                 BatchState* state);

// When a DOS box's last line names the command and how it ended ("make ended with
// status 2 - press Enter to close this window") and Enter is waited for.
enum class KeepOpen {
  Never,
  OnFailure,  // doscmd /W: when the command failed; TALVO's status 3 is its normal end
  Always,     // doscmd /K: whatever the end, so that a program's output can be read
};

// What "doscmd /C WORD ARG..." does: runs a batch file, or a program waited for, and
// keeps the window open as keepOpen says.
// Returns the exit status: for a batch file 1 when any of its commands failed (a
// program not started or not ending well, an internal command that showed an error),
// else 0; for a program its own status; 1 when nothing could be started.
int RunCommand(const std::vector<std::string>& words, KeepOpen keepOpen);

}  // namespace doscmd
