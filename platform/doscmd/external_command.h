// Programs named in a batch line: found as WinExec finds them, run and waited for.
#pragma once

#include <string>
#include <vector>

#include "platform/doscmd/batch_state.h"

namespace doscmd {

// TALVO's status when it ends as it should (Ctrl-Q, Ctrl-C): a normal end, as 0 is.
constexpr int TalvoEndStatus = 3;

// The file name of a host or DOS path: "make" of "/usr/bin/make".
std::string ProgramName(const std::string& path);

// Whether a program ended as it should: status 0 (3 for TALVO, named so in any case
// with any extension), not killed by a signal.
bool EndedWell(const std::string& program, int status, int signal);

// Runs the program words[0] with the other words as its arguments (DOS paths among them
// as host paths) on this console and waits for it; its exit status goes into
// state->exitStatus (the signal that killed it into state->exitSignal), and one that did
// not end well sets state->failed. A batch file named in a running batch file takes its
// place, as in MS-DOS (state->batchReplaced); named at the prompt or to /C, it runs to its
// end. Returns 1 when the program ran or a batch file was named; 0 when it could not be
// started, after the MS-DOS message for it and a line on
// standard error naming the command line and the reason (state->failed is set).
int RunExternalCommand(const std::vector<std::string>& words, BatchState* state);

}  // namespace doscmd
