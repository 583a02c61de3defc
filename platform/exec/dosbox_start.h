// Starting an MS-DOS program in DOSBox, on the drives of the drive table.
#pragma once

#include <string>
#include <vector>

namespace win {

struct ProgramEnd;

struct DosboxStart {
  // DOSBox and its arguments: its settings read from descriptor 3, nothing else.
  std::vector<std::string> argv;
  // The settings DOSBox reads from descriptor 3: full speed, no sound; nothing of the
  // user's own DOSBox settings is read or written.
  std::string settings;
  // The lines of the settings' [autoexec] section, each one command of DOSBox's shell:
  // every mapped drive but Z: mounted at its letter, the current drive and folder made
  // current, the program with its command tail, then "exit". Every name and word in
  // them was checked to be read as written.
  std::vector<std::string> autoexec;
  // NAME=VALUE variables for DOSBox: its video on SDL's dummy driver when there is no
  // display, so it runs without a window.
  std::vector<std::string> environment;
  // The program's file: DOSBox opening it tells that the program was started. "" when
  // the start runs no program.
  std::string program;
};

// Plans the start of the MS-DOS program at programHost with the words of its command
// line (words[0] the program word, the others its arguments as written: an MS-DOS
// program takes DOS paths, so none becomes a host path). DOSBox is $DOSBOX when set,
// else dosbox on PATH.
// Returns 0 and *start; else, with *err saying why in one line:
// - 2 when the command tail cannot reach the program as written: a control character
//   (CR, LF) in a word, or "<", ">" or "|" outside double quotes (DOSBox's shell would
//   take them for a redirection);
// - 3 when Z: would be shared with the program (the program or the current folder lies
//   on Z:, or an argument names a path on it), or a drive's folder cannot be mounted
//   (a '"' or a control character in it), or a folder on the way to the program or the
//   current folder is no 8.3 name, which DOSBox cannot enter;
// - 8 when the command tail is longer than the 126 bytes MS-DOS gives it;
// - 11 when there is no DOSBox.
unsigned PlanDosboxStart(const std::string& programHost, const std::vector<std::string>& words,
                         DosboxStart* start, std::string* err);

// Starts the planned DOSBox detached (as every DOS box) and waits until it has begun to
// run the program, or has ended without doing so. Returns 0 when the program runs, else
// a WinExec result (2 for a DOSBox that ended without starting it) and *err.
unsigned StartDosbox(const DosboxStart& start, std::string* err);

// Runs the planned DOSBox on the caller's console and waits for it (doscmd). DOSBox does
// not pass its program's status on: *end is how DOSBox itself ended. Returns 0 and *end,
// else a WinExec result and *err, 2 when DOSBox ended without starting the program.
unsigned RunDosbox(const DosboxStart& start, ProgramEnd* end, std::string* err);

}  // namespace win
