// What the command interpreter keeps while it runs a batch file.
#pragma once

#include <string>
#include <vector>

namespace doscmd {

struct BatchState {
  std::vector<std::string> parameters;  // %0 (the batch file as named), %1, ...
  bool echoOn = true;                   // ECHO ON / ECHO OFF
  int exitStatus = 0;                   // of the last external program that ran
  int exitSignal = 0;                   // the signal that ended it, 0 when it exited
  bool failed = false;    // a command failed: a program not started or ending badly, an error shown
  bool chained = false;   // a line named another batch file: go over to it
  std::string chainFile;  // its host path
  std::vector<std::string> chainParameters;
};

}  // namespace doscmd
