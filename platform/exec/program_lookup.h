// Finding the program a command word names, in the order MS-DOS and Windows 3.0 use,
// on the Linux file system seen through the drive table.
#pragma once

#include <string>
#include <vector>

namespace win {

// Why a program could not be started (the values WinExec returns).
constexpr unsigned ErrorFileNotFound = 2;
constexpr unsigned ErrorPathNotFound = 3;
constexpr unsigned ErrorAccessDenied = 5;
constexpr unsigned ErrorOutOfMemory = 8;
constexpr unsigned ErrorNotAProgram = 11;

enum class ProgramKind {
  Linux,  // an executable file, started directly
  Batch,  // a .BAT file, run by the command interpreter
  MsDos,  // an MS-DOS program (an MZ header, or a .COM file), run in DOSBox
};

struct ProgramFile {
  unsigned error = ErrorFileNotFound;  // 0 when found, else one of the values above
  ProgramKind kind = ProgramKind::Linux;
  bool dosBox = false;  // a batch file or a .PIF name: runs in a DOS box
  std::string host;     // host path of the program or batch file
};

// Looks up the program word of a command line. A word with a drive or a separator is a
// path (DOS, or Linux from "/"); any other word is looked for in the current folder,
// then beside the running program, then along PATH. A name without extension is tried
// as it stands, then with .COM, .EXE and .BAT; one ending in .EXE or .COM also without
// it. Names match exactly first, then without regard to case. "NAME.PIF" stands for the
// program NAME, found the same way, in a DOS box.
// Returns the file found and how it runs, or error 2 (not found), 3 (its folder is
// missing or the drive absent), 5 (a folder may not be searched) or 11 (found, but
// neither a batch file, nor an MS-DOS program, nor an executable the kernel can run:
// an ELF program or a "#!" script). The file's first bytes tell the kinds apart: an "MZ"
// header is an MS-DOS program, and so is a name ending in .COM that is neither ELF nor
// "#!"; an MS-DOS program needs no execute bit.
ProgramFile FindProgram(const char* word);

// The host path of the running program's file ("" when the system does not tell).
std::string RunningProgramFile();

// The folder of the running program's file ("" when the system does not tell).
std::string RunningProgramFolder();

// One of our own programs (exact name, such as "doscmd"): beside the running program,
// else the first executable of that name along PATH. "" when there is none.
std::string FindOwnProgram(const char* name);

// The first executable regular file named name in the absolute folders of PATH, or name
// itself when it holds a "/" and is executable. "" when there is none.
std::string FindOnPath(const std::string& name);

}  // namespace win
