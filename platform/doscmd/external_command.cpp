#include "platform/doscmd/external_command.h"

#include <stdio.h>

#include "platform/exec/command_words.h"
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
