// Starting a host program from an argument vector, with an honest report of failure.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

namespace win {

enum class StartMode {
  Detached,    // its own session, standard input from /dev/null
  OwnConsole,  // keeps the caller's standard input, output and error
};

// What a program gets beyond the caller's settings: a descriptor handed on as its
// descriptor 3 (-1 for none), and variables NAME=VALUE set in its environment.
// changedSignals: the signals whose handling the caller has changed, as ChangedSignals
// tells, when the caller knows them (it took them once and changes no handling between
// its starts); otherwise they are read from the kernel at each start.
struct ChildSetup {
  int descriptor3 = -1;
  std::vector<std::string> environment;
  std::optional<uint64_t> changedSignals;
};

// The signals whose handling is not the default in this process (bit n - 1 for signal
// n), ignored or caught, whoever set them and when, as the kernel reports them (one
// read of /proc/self/status). All but SIGKILL and SIGSTOP when the kernel does not tell.
uint64_t ChangedSignals();

// Starts argv[0] (a host path) with argv and does not wait for it; it is reaped when it
// ends, so it never stays the caller's zombie. Returns 0 once the program is running
// (its exec succeeded), else the errno of the failed start.
int StartProgram(const std::vector<std::string>& argv, StartMode mode,
                 const ChildSetup& setup = {});

// How a program that was waited for ended.
struct ProgramEnd {
  int status = 0;  // its exit status; 128 + the signal for a program killed by one
  int signal = 0;  // the signal that killed it, 0 when it exited
};

// Runs argv[0] (a host path) with argv on the caller's console and waits for it.
// Returns 0 and *end, else the errno of the failed start.
int RunProgram(const std::vector<std::string>& argv, ProgramEnd* end, const ChildSetup& setup = {});

// The WinExec result for an errno of a failed start: 2, 3, 5, 8 or 11.
unsigned StartErrorCode(int error);

}  // namespace win
