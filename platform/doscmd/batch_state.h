// What the command interpreter keeps while it runs: the batch files running (a CALL
// runs one inside another), the ECHO state, the last program's status.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace doscmd {

// One batch file running.
struct BatchFrame {
  std::string host;                     // its host path, opened again for every line
  off_t offset = 0;                     // where its next line begins
  std::vector<std::string> parameters;  // %0 (the batch file as named), %1, ... (SHIFT moves them)
  bool callerEchoOn = true;             // ECHO as it was where the batch file was started
};

struct BatchState {
  std::vector<BatchFrame> frames;  // the batch files running, the innermost last
  bool echoOn = true;              // ECHO ON / ECHO OFF
  int exitStatus = 0;              // of the last program that ran: the ERRORLEVEL
  int exitSignal = 0;              // the signal that ended it, 0 when it exited
  bool failed = false;  // a command failed: a program not started or ending badly, an error shown
  bool batchReplaced = false;  // a line went over to another batch file (without CALL)
  bool exitRequested = false;  // EXIT
};

}  // namespace doscmd
