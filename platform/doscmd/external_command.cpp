#include "platform/doscmd/external_command.h"

#include <stdio.h>

#include "platform/exec/command_words.h"
#include "platform/exec/dosbox_start.h"
#include "platform/exec/process_start.h"
#include "platform/exec/program_lookup.h"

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

// An MS-DOS program runs in DOSBox, waited for like any program. DOSBox does not pass the
// program's status on, so the batch sees DOSBox's own.
int RunInDosbox(const win::ProgramFile& program, const std::vector<std::string>& words,
                BatchState* state) {
  win::DosboxStart start;
  std::string why;
  unsigned refused = win::PlanDosboxStart(program.host, words, &start, &why);
  if (refused != 0) {
    fprintf(stderr, "doscmd: cannot start '%s': %s\n", words[0].c_str(), why.c_str());
    printf("%s\n", MessageFor(refused));
    return 0;
  }
  fflush(stdout);
  int status = 0;
  int error = win::RunDosbox(start, &status);
  if (error != 0) {
    printf("%s\n", MessageFor(win::StartErrorCode(error)));
    return 0;
  }
  state->exitStatus = status;
  return 1;
}

}  // namespace

int RunExternalCommand(const std::vector<std::string>& words, BatchState* state) {
  if (words.empty()) return 1;
  win::ProgramFile program = win::FindProgram(words[0].c_str());
  if (program.error != 0) {
    printf("%s\n", MessageFor(program.error));
    return 0;
  }
  if (program.kind == win::ProgramKind::Batch) {
    state->chained = true;
    state->chainFile = program.host;
    state->chainParameters = words;
    return 1;
  }
  if (program.kind == win::ProgramKind::MsDos) return RunInDosbox(program, words, state);
  std::vector<std::string> argv{program.host};
  for (size_t i = 1; i < words.size(); ++i) argv.push_back(win::HostArgument(words[i]));
  fflush(stdout);
  int status = 0;
  int error = win::RunProgram(argv, &status);
  if (error != 0) {
    printf("%s\n", MessageFor(win::StartErrorCode(error)));
    return 0;
  }
  state->exitStatus = status;
  return 1;
}

}  // namespace doscmd
