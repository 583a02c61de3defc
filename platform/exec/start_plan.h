// How a command line would start: found once, by the rules WinExec follows, so that the
// check before a start and the start itself never disagree.
#pragma once

#include <string>
#include <vector>

#include "platform/exec/dosbox_start.h"

namespace win {

enum class StartHow {
  Detached,  // the program alone, in its own session
  DosBox,    // in a terminal window (a .BAT file, a .PIF name's program)
  MsDos,     // an MS-DOS program, in DOSBox (its own window), detached
};

struct StartPlan {
  unsigned error = 0;  // 0 when it can start, else the code WinExec returns (2, 3, 5, 8, 11)
  // The program word the error concerns, as written ("doscmd" for a batch file that
  // has none to run it); "" for an empty line.
  std::string program;
  StartHow how = StartHow::Detached;
  // The program and its arguments as they are to be started: a batch file behind
  // "doscmd /C", every DOS-path argument as its host path.
  std::vector<std::string> command;
  // For a DOS box: doscmd runs the command (it waits for a key when the program cannot
  // start). "" when there is no doscmd, so the program runs in the terminal directly.
  std::string doscmd;
  // For an MS-DOS program: DOSBox's settings and environment (command is DOSBox's).
  DosboxStart dosbox;
  // Why the start cannot be made, in words, when the lookup has more to say than the
  // code (Z: refused, DOSBox missing); "" otherwise.
  std::string why;
};

// Plans the start of commandLine in the current drive and folder, starting nothing: the
// first word looked up as FindProgram says (its file's first bytes read, so a file the
// kernel cannot run is 11 here), the other words turned into its arguments.
// Returns the plan; plan.error is 2 for an empty line or a batch file without doscmd.
StartPlan PlanStart(const char* commandLine);

}  // namespace win
