#include "platform/exec/win_exec.h"

#include <string>
#include <vector>

#include "platform/exec/dos_box.h"
#include "platform/exec/process_start.h"
#include "platform/exec/program_start.h"
#include "platform/exec/start_plan.h"

namespace win {

namespace {

unsigned Result(int error) {
  return error == 0 ? Started : StartErrorCode(error);
}

// Runs the plan's command in a terminal window. doscmd sits in between when it is
// there: it waits for a key when the program cannot be started, so that the reason can
// be read.
unsigned StartInDosBox(const StartPlan& plan) {
  std::vector<std::string> command = plan.command;
  std::vector<std::string> terminal = DosBoxTerminal();
  if (terminal.empty()) return Result(StartProgram(command, StartMode::OwnConsole));
  if (!plan.doscmd.empty()) command.insert(command.begin() + 1, "/W");
  terminal.insert(terminal.end(), command.begin(), command.end());
  return Result(StartProgram(terminal, StartMode::Detached));
}

}  // namespace

unsigned CheckStart(const char* commandLine) {
  StartPlan plan = PlanStart(commandLine);
  return plan.error != 0 ? plan.error : Started;
}

unsigned WinExec(const char* commandLine, int showState) {
  (void)showState;
  StartPlan plan = PlanStart(commandLine);
  if (plan.error != 0) return plan.error;
  if (plan.how == StartHow::DosBox) return StartInDosBox(plan);
  return Result(StartProgram(plan.command, StartMode::Detached));
}

unsigned PosixProgramStart::WinExec(const char* commandLine, int showState) {
  return win::WinExec(commandLine, showState);
}

unsigned PosixProgramStart::CheckStart(const char* commandLine) {
  return win::CheckStart(commandLine);
}

}  // namespace win
