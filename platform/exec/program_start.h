// Starting programs: the launcher's WinExec.
#pragma once

namespace win {

constexpr int SW_RESTORE = 9;

// WinExec's results: 32 or less is an error code; the real start gives Started.
constexpr unsigned LastStartError = 32;
constexpr unsigned Started = 33;

class ProgramStart {
 public:
  virtual ~ProgramStart() = default;
  // Starts the program of commandLine in the current drive and folder and returns at
  // once: above LastStartError when it started, else 2 file not found (an empty line too), 3 path
  // not found, 5 access denied, 8 out of memory, 11 not a program.
  virtual unsigned WinExec(const char* commandLine, int showState) = 0;
  // As WinExec, but a DOS box the program runs in stays open when it ends, whatever
  // its status, with a last line saying how it ended: Execute's, so that a console
  // program's output can be read.
  virtual unsigned WinExecKeepingBox(const char* commandLine, int showState) = 0;
  // What WinExec would return for commandLine in the current drive and folder, found by
  // the same lookup, without starting anything: above LastStartError when the program
  // would start, else the error WinExec would give.
  virtual unsigned CheckStart(const char* commandLine) = 0;
};

// The real one, on Linux (win_exec.h).
class PosixProgramStart : public ProgramStart {
 public:
  unsigned WinExec(const char* commandLine, int showState) override;
  unsigned WinExecKeepingBox(const char* commandLine, int showState) override;
  unsigned CheckStart(const char* commandLine) override;
};

}  // namespace win
