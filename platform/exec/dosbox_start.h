// Starting an MS-DOS program in DOSBox, on the drives of the drive table.
#pragma once

#include <string>
#include <vector>

namespace win {

struct ProgramEnd;

struct DosboxStart {
  // DOSBox and its arguments: its settings read from descriptor 3, every mapped drive
  // but Z: mounted at its letter, the current drive and folder made current, the
  // program's command line, then "exit".
  std::vector<std::string> argv;
  // The settings DOSBox reads from descriptor 3: full speed, no sound; nothing of the
  // user's own DOSBox settings is read or written.
  std::string settings;
  // NAME=VALUE variables for DOSBox: its video on SDL's dummy driver when there is no
  // display, so it runs without a window.
  std::vector<std::string> environment;
};

// Plans the start of the MS-DOS program at programHost with the words of its command
// line (words[0] the program word, the others its arguments as written: an MS-DOS
// program takes DOS paths, so none becomes a host path). DOSBox is $DOSBOX when set,
// else dosbox on PATH.
// Returns 0 and *start; else 3 when Z: would be shared with the program (the program or
// the current folder lies on Z:, or an argument names a path on it), 11 when there is
// no DOSBox; *err then says why in one line.
unsigned PlanDosboxStart(const std::string& programHost, const std::vector<std::string>& words,
                         DosboxStart* start, std::string* err);

// Starts the planned DOSBox and does not wait for it (detached, as every DOS box).
// Returns 0 once it runs, else the errno of the failed start.
int StartDosbox(const DosboxStart& start);

// Runs the planned DOSBox on the caller's console and waits for it (doscmd). DOSBox does
// not pass its program's status on: *end is how DOSBox itself ended.
// Returns 0 and *end, else the errno of the failed start.
int RunDosbox(const DosboxStart& start, ProgramEnd* end);

}  // namespace win
