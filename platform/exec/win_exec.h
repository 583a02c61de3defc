// WinExec on Linux: starts a program from a command line, the way Windows 3.0 does.
#pragma once

namespace win {

// Starts the program of commandLine in the current drive and folder and returns at
// once, never waiting for it. The line is cut at blanks and tabs, with no shell; the
// first word is looked up as FindProgram (program_lookup.h) says, the others are its
// arguments, each DOS path among them turned into its host path. A .BAT file runs in
// doscmd and a .PIF name's program in a DOS box (a terminal window; on the caller's
// own console when there is no display). Every other program starts detached.
// showState is accepted for the caller's sake; windows of started programs are the
// window manager's.
// Returns 33 when the program started; else 2 file not found (an empty line too),
// 3 path not found, 5 access denied, 8 out of memory, 11 not a program.
// When keepBox is set, a DOS box stays open whatever the program's end, its last line
// saying how it ended (Execute's, so that a console program's output can be read);
// otherwise only when the program fails.
unsigned WinExec(const char* commandLine, int showState, bool keepBox = false);

// The lookup of WinExec alone: 33 when the program of commandLine would be started (its
// file found, and doscmd for a batch file), else the error WinExec would return for it.
// Starts nothing.
unsigned CheckStart(const char* commandLine);

}  // namespace win
