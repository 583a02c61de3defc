#include "platform/exec/win_exec.h"

#include <string>
#include <vector>

#include "platform/exec/dos_box.h"
#include "platform/exec/process_start.h"
#include "platform/exec/program_lookup.h"
#include "platform/exec/program_start.h"
#include "platform/exec/start_error.h"
#include "platform/exec/start_plan.h"

namespace win {

namespace {

// The result of a start: Started, else its code, told on standard error with the
// command line.
unsigned Result(const char* commandLine, unsigned failed, const std::string& why) {
  if (failed == 0) return Started;
  ReportStartError(commandLine, why);
  return failed;
}

unsigned PlanError(const char* commandLine, const StartPlan& plan) {
  ReportStartError(commandLine,
                   plan.why.empty() ? StartErrorReason(plan.error, plan.program) : plan.why);
  return plan.error;
}

// Runs the plan's command in a terminal window titled with the command line. doscmd
// sits in between when it is there: when the program cannot be started or ends badly
// (or whatever the end, for keepBox) it keeps the window open with a last line saying
// so, so that the reason or the output can be read.
unsigned StartInDosBox(const char* commandLine, const StartPlan& plan, bool keepBox) {
  std::vector<std::string> command = plan.command;
  std::vector<std::string> terminal = DosBoxTerminal(commandLine);
  std::string why;
  if (terminal.empty()) {
    return Result(commandLine, StartProgram(command, StartMode::OwnConsole, {}, &why), why);
  }
  if (!plan.doscmd.empty()) command.insert(command.begin() + 1, keepBox ? "/K" : "/W");
  terminal.insert(terminal.end(), command.begin(), command.end());
  return Result(commandLine, StartProgram(terminal, StartMode::Detached, {}, &why), why);
}

}  // namespace

unsigned CheckStart(const char* commandLine) {
  StartPlan plan = PlanStart(commandLine);
  return plan.error != 0 ? PlanError(commandLine, plan) : Started;
}

unsigned WinExec(const char* commandLine, int showState, bool keepBox) {
  (void)showState;
  StartPlan plan = PlanStart(commandLine);
  if (plan.error != 0) return PlanError(commandLine, plan);
  if (plan.how == StartHow::DosBox) return StartInDosBox(commandLine, plan, keepBox);
  std::string why;
  if (plan.how == StartHow::MsDos) return Result(commandLine, StartDosbox(plan.dosbox, &why), why);
  return Result(commandLine, StartProgram(plan.command, StartMode::Detached, {}, &why), why);
}

unsigned PosixProgramStart::WinExec(const char* commandLine, int showState) {
  return win::WinExec(commandLine, showState);
}

unsigned PosixProgramStart::WinExecKeepingBox(const char* commandLine, int showState) {
  return win::WinExec(commandLine, showState, true);
}

unsigned PosixProgramStart::CheckStart(const char* commandLine) {
  return win::CheckStart(commandLine);
}

}  // namespace win
