#include "platform/exec/win_exec.h"

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/exec/dos_box.h"
#include "platform/exec/process_start.h"
#include "platform/exec/program_lookup.h"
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

// The one line on standard error for a start that could not be made.
void ReportRefusal(const char* commandLine, const StartPlan& plan) {
  if (!plan.why.empty())
    fprintf(stderr, "%s: cannot start '%s': %s\n", program_invocation_short_name, commandLine,
            plan.why.c_str());
}

}  // namespace

unsigned CheckStart(const char* commandLine) {
  StartPlan plan = PlanStart(commandLine);
  return plan.error != 0 ? plan.error : Started;
}

unsigned WinExec(const char* commandLine, int showState) {
  (void)showState;
  StartPlan plan = PlanStart(commandLine);
  if (plan.error != 0) {
    ReportRefusal(commandLine, plan);
    return plan.error;
  }
  if (plan.how == StartHow::DosBox) return StartInDosBox(plan);
  if (plan.how == StartHow::MsDos) return Result(StartDosbox(plan.dosbox));
  return Result(StartProgram(plan.command, StartMode::Detached));
}

unsigned PosixProgramStart::WinExec(const char* commandLine, int showState) {
  return win::WinExec(commandLine, showState);
}

unsigned PosixProgramStart::CheckStart(const char* commandLine) {
  return win::CheckStart(commandLine);
}

}  // namespace win
