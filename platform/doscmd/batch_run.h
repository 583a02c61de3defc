// Running command lines and batch files, as COMMAND.COM does.
#pragma once

#include <string>
#include <vector>

#include "platform/doscmd/batch_state.h"

namespace doscmd {

// Runs one line of the batch file running (state->frames.back()): replaces its
// variables, shows it behind the prompt unless it begins with "@" or ECHO is off, then
// runs it. Empty lines and labels (":NAME") do nothing.
void RunBatchLine(const std::string& line, BatchState* state);

// Runs a command line as typed at the prompt or taken from a batch file: its commands
// joined by "|" one after the other, each one's output the next one's input, with their
// redirections ("<", ">", ">>") in force while they run.
void RunCommandLine(const std::string& text, BatchState* state);

// Runs one command without redirections: an internal command, else a program or batch
// file. A batch file named in a running batch file takes its place (state->batchReplaced);
// named at the prompt, it runs to its end.
void RunSimpleCommand(const std::string& text, BatchState* state);

// Runs the batch file at host path host with parameters (%0 first) to its end, and the
// batch files it goes over to; a CALL inside it runs another to its end in the same way.
// Ctrl-C between two lines asks whether to end every batch file running.
void RunBatchFile(const std::string& host, const std::vector<std::string>& parameters,
                  BatchState* state);

// The prompt: the current drive and folder and ">", such as "C:\WORK>".
std::string PromptText();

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
