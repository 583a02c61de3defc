#include "platform/exec/win_exec.h"

#include <string>
#include <vector>

#include "platform/exec/command_words.h"
#include "platform/exec/dos_box.h"
#include "platform/exec/process_start.h"
#include "platform/exec/program_lookup.h"
#include "platform/exec/program_start.h"

namespace win {

namespace {

unsigned Result(int error) {
  return error == 0 ? Started : StartErrorCode(error);
}

// Runs command in a terminal window. doscmd sits in between when it is there: it waits
// for a key when the program cannot be started, so that the reason can be read.
unsigned StartInDosBox(std::vector<std::string> command, bool throughDoscmd) {
  std::vector<std::string> terminal = DosBoxTerminal();
  if (terminal.empty()) return Result(StartProgram(command, StartMode::OwnConsole));
  if (throughDoscmd) command.insert(command.begin() + 1, "/W");
  terminal.insert(terminal.end(), command.begin(), command.end());
  return Result(StartProgram(terminal, StartMode::Detached));
}

}  // namespace

unsigned CheckStart(const char* commandLine) {
  std::vector<std::string> words = SplitCommandWords(commandLine);
  if (words.empty()) return ErrorFileNotFound;
  ProgramFile program = FindProgram(words[0].c_str());
  if (program.error != 0) return program.error;
  if (program.kind == ProgramKind::Batch && FindOwnProgram("doscmd").empty())
    return ErrorFileNotFound;
  return Started;
}

unsigned WinExec(const char* commandLine, int showState) {
  (void)showState;
  std::vector<std::string> words = SplitCommandWords(commandLine);
  if (words.empty()) return ErrorFileNotFound;
  ProgramFile program = FindProgram(words[0].c_str());
  if (program.error != 0) return program.error;

  std::vector<std::string> command;
  std::string doscmd;
  if (program.kind == ProgramKind::Batch || program.dosBox) doscmd = FindOwnProgram("doscmd");
  if (program.kind == ProgramKind::Batch) {
    if (doscmd.empty()) return ErrorFileNotFound;
    command = {doscmd, "/C"};
  }
  command.push_back(program.host);
  for (size_t i = 1; i < words.size(); ++i) command.push_back(HostArgument(words[i]));

  if (!program.dosBox) return Result(StartProgram(command, StartMode::Detached));
  bool throughDoscmd = !doscmd.empty();
  if (program.kind == ProgramKind::Linux && throughDoscmd) {
    command.insert(command.begin(), {doscmd, "/C"});
  }
  return StartInDosBox(command, throughDoscmd);
}

unsigned PosixProgramStart::WinExec(const char* commandLine, int showState) {
  return win::WinExec(commandLine, showState);
}

unsigned PosixProgramStart::CheckStart(const char* commandLine) {
  return win::CheckStart(commandLine);
}

}  // namespace win
