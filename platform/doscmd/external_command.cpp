/*
 * Turns the words of one command into a running program or batch file and records in the shared
 * BatchState how it went. The lookup's result picks the path: a batch file is run or put in place
 * of the current one, an MS-DOS program goes through DOSBox, and the rest start as host programs.
 * A failed lookup or start ends in NotStarted, which leaves exitStatus and exitSignal as they
 * were. Code here sets state->failed but does not clear it.
 */
#include "platform/doscmd/external_command.h"

#include "platform/dos/ascii_case.h"
#include "platform/doscmd/batch_run.h"
#include "platform/doscmd/console_out.h"
#include "platform/exec/command_words.h"
#include "platform/exec/dosbox_start.h"
#include "platform/exec/process_start.h"
#include "platform/exec/program_lookup.h"
#include "platform/exec/start_error.h"

namespace doscmd {

namespace {

const char* MessageFor(unsigned error) {
  switch (error) {
    case win::ErrorAccessDenied:
      return "Access denied";
    case win::ErrorOutOfMemory:
      return "Insufficient memory";
    default:
      return "Bad command or file name";
  }
}

std::string CommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

// The MS-DOS message on the console, the reason on standard error; the command failed.
int NotStarted(const std::vector<std::string>& words, unsigned code, const std::string& reason,
               BatchState* state) {
  // Flushed before the reason is reported, so that the two messages keep their order.
  ConsolePrint("%s\n", MessageFor(code));
  ConsoleFlush();
  win::ReportStartError(CommandLine(words), reason);
  state->failed = true;
  return 0;
}

// An MS-DOS program runs in DOSBox, waited for like any program. DOSBox does not pass the
// program's status on, so the batch sees DOSBox's own.
int RunInDosbox(const win::ProgramFile& program, const std::vector<std::string>& words,
                BatchState* state) {
  win::DosboxStart start;
  std::string why;
  unsigned refused = win::PlanDosboxStart(program.host, words, &start, &why);
  if (refused != 0) return NotStarted(words, refused, why, state);
  ConsoleFlush();
  win::ProgramEnd end;
  unsigned failed = win::RunDosbox(start, &end, &why);
  if (failed != 0) return NotStarted(words, failed, why, state);
  state->exitStatus = end.status;
  state->exitSignal = end.signal;
  // EndedWell is not asked here, so a status of 3 from DOSBox counts as a failure whatever the
  // program's name.
  if (end.status != 0 || end.signal != 0) state->failed = true;
  return 1;
}

}  // namespace

// Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path comes
// back.
std::string ProgramName(const std::string& path) {
  return path.substr(path.find_last_of("/\\") + 1);
}

bool EndedWell(const std::string& program, int status, int signal) {
  if (signal != 0) return false;
  std::string name = ProgramName(program);
  // Cuts at the first dot: "/x/Talvo.exe" becomes "Talvo", which may end with 3, while "make" with
  // 3 has failed.
  name = name.substr(0, name.find('.'));
  return status == 0 || (status == TalvoEndStatus && dos::SameIgnoringCase(name, "TALVO"));
}

int RunExternalCommand(const std::vector<std::string>& words, BatchState* state) {
  if (words.empty()) return 1;
  win::ProgramFile program = win::FindProgram(words[0].c_str());
  if (program.error != 0) {
    return NotStarted(words, program.error, win::StartErrorReason(program.error, words[0]), state);
  }
  if (program.kind == win::ProgramKind::Batch) {
    if (state->frames.empty()) {
      RunBatchFile(program.host, words, state);
    } else {
      // As in MS-DOS, the batch file named takes the place of the one running.
      BatchFrame& frame = state->frames.back();
      // Only the innermost frame changes; offset 0 starts the new file at its top, and words[0]
      // stays first among the parameters.
      frame.host = program.host;
      frame.offset = 0;
      frame.parameters = words;
      state->batchReplaced = true;
    }
    return 1;
  }
  if (program.kind == win::ProgramKind::MsDos) return RunInDosbox(program, words, state);
  std::vector<std::string> argv{program.host};
  for (size_t i = 1; i < words.size(); ++i) argv.push_back(win::HostArgument(words[i]));
  ConsoleFlush();
  win::ProgramEnd end;
  std::string why;
  unsigned failed = win::RunProgram(argv, &end, {}, &why);
  if (failed != 0) return NotStarted(words, failed, why, state);
  state->exitStatus = end.status;
  state->exitSignal = end.signal;
  if (!EndedWell(program.host, end.status, end.signal)) state->failed = true;
  return 1;
}

}  // namespace doscmd
