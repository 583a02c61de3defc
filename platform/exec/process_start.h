// Starting a host program from an argument vector, with an honest report of failure.
#pragma once

#include <string>
#include <vector>

namespace win {

enum class StartMode {
  Detached,    // its own session, standard input from /dev/null
  OwnConsole,  // keeps the caller's standard input, output and error
};

// What a program gets beyond the caller's settings: a descriptor handed on as its
// descriptor 3 (-1 for none; it may be close-on-exec, only the program's copy is not),
// and variables NAME=VALUE set in its environment.
struct ChildSetup {
  int descriptor3 = -1;
  std::vector<std::string> environment;
};

// Starts argv[0] (a host path) with argv and does not wait for it; it is reaped when it
// ends, so it never stays the caller's zombie. Every signal starts with its default
// action and unblocked, and the program holds no descriptor but 0 to 2 (and 3 when
// setup hands one on). Returns 0 once the program is running (its exec succeeded), else
// the WinExec result for the failure (2, 3, 5, 8 or 11) and in *err the program's name
// and the system's reason ("tool: Permission denied").
unsigned StartProgram(const std::vector<std::string>& argv, StartMode mode, const ChildSetup& setup,
                      std::string* err);

// As StartProgram, detached, and *ended a descriptor that becomes readable (poll) when
// the program has ended (-1 when the kernel has no process descriptors); the caller
// closes it. The program is reaped all the same.
unsigned StartWatchedProgram(const std::vector<std::string>& argv, const ChildSetup& setup,
                             int* ended, std::string* err);

// How a program that was waited for ended.
struct ProgramEnd {
  int status = 0;  // its exit status; 128 + the signal for a program killed by one
  int signal = 0;  // the signal that killed it, 0 when it exited
};

// Runs argv[0] (a host path) with argv on the caller's console and waits for it.
// Returns 0 and *end, else the failure as StartProgram tells it.
unsigned RunProgram(const std::vector<std::string>& argv, ProgramEnd* end, const ChildSetup& setup,
                    std::string* err);

}  // namespace win
