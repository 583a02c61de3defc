// Programs named in a batch line: found as WinExec finds them, run and waited for.
#pragma once

#include <string>
#include <vector>

#include "platform/doscmd/batch_state.h"

namespace doscmd {

// Runs the program words[0] with the other words as its arguments (DOS paths among them
// as host paths) on this console and waits for it; its exit status goes into
// state->exitStatus. A batch file is not run here: control goes over to it, as in
// MS-DOS (state->chained). Returns 1 when the program ran or a batch file was named;
// 0 when it could not be started, after the MS-DOS message for it.
int RunExternalCommand(const std::vector<std::string>& words, BatchState* state);

}  // namespace doscmd
