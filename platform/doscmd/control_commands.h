// The batch language's own commands: IF, GOTO, SET, SHIFT, CALL and FOR. Each takes the
// text after its name and returns false when it showed an error ("Syntax error",
// "Label not found").
#pragma once

#include <string>

#include "platform/doscmd/batch_state.h"

namespace doscmd {

// IF [NOT] ERRORLEVEL n COMMAND (the last program's status is n or above),
// IF [NOT] EXIST NAME COMMAND (wildcards allowed; "FOLDER\NUL" for a folder),
// IF [NOT] S1==S2 COMMAND (compared as written, case and all).
bool IfCommand(const std::string& rest, BatchState* state);

// GOTO LABEL: goes on after the line ":LABEL" of the batch file running (the first eight
// characters count, without regard to case); a missing label ends that batch file.
bool GotoCommand(const std::string& rest, BatchState* state);

// SET lists the environment, SET NAME=VALUE sets NAME (in upper case) for every program
// started later, SET NAME= removes it.
bool SetCommand(const std::string& rest, BatchState* state);

// SHIFT: %1 becomes %0, %2 becomes %1, and so on.
bool ShiftCommand(const std::string& rest, BatchState* state);

// CALL FILE [ARG...]: runs a batch file to its end and comes back; a program is run as
// without CALL.
bool CallCommand(const std::string& rest, BatchState* state);

// FOR %V IN (SET) DO COMMAND ("%%V" in a batch file): COMMAND once for each word of SET,
// each wildcard word standing for the files it matches, with %V replaced by it.
bool ForCommand(const std::string& rest, BatchState* state);

}  // namespace doscmd
