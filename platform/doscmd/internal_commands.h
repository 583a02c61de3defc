// The interpreter's own commands, found before any program is looked for.
#pragma once

#include <string>

#include "platform/doscmd/batch_state.h"

namespace doscmd {

// Runs line (variables replaced, no "@", no redirections) when it is an internal
// command: CALL, CD, CHDIR, CLS, COPY, DEL, DIR, ECHO, ERASE, EXIT, FOR, GOTO, IF, MD,
// MKDIR, PAUSE, RD, REM, REN, RENAME, RMDIR, SET, SHIFT, TYPE, VER, or a drive change
// such as "A:". The name may be followed by a blank, a tab, or a character that ends a
// command word ("ECHO.", "CD\", "CD..", "DIR/W"). Returns 1 when it was one, else 0 and
// nothing is done. A command that shows an error sets state->failed.
int RunInternalCommand(const std::string& line, BatchState* state);

}  // namespace doscmd
