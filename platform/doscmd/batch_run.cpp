#include "platform/doscmd/batch_run.h"

#include <stdio.h>
#include <string.h>

#include "platform/dos/drives.h"
#include "platform/doscmd/batch_reader.h"
#include "platform/doscmd/console_keys.h"
#include "platform/doscmd/external_command.h"
#include "platform/doscmd/internal_commands.h"
#include "platform/exec/command_words.h"
#include "platform/exec/program_lookup.h"

namespace doscmd {

namespace {

void ShowPrompt(const std::string& text) {
  char folder[1024];
  if (!dos::GetCurrentFolder(folder, sizeof folder)) folder[0] = '\0';
  printf("\n%s>%s\n", folder, text.c_str());
}

}  // namespace

std::string ReplaceParameters(const std::string& line, const std::vector<std::string>& parameters) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    char next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (line[i] == '%' && next >= '0' && next <= '9') {
      size_t index = static_cast<size_t>(next - '0');
      if (index < parameters.size()) out += parameters[index];
      ++i;
    } else if (line[i] == '%' && next == '%') {
      out += '%';
      ++i;
    } else {
      out += line[i];
    }
  }
  return out;
}

void RunBatchLine(const std::string& line, BatchState* state) {
  std::string text = ReplaceParameters(line, state->parameters);
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return;
  bool quiet = text[start] == '@';
  if (quiet) start = text.find_first_not_of(" \t", start + 1);
  if (start == std::string::npos || text[start] == ':') return;
  text = text.substr(start);
  if (state->echoOn && !quiet) ShowPrompt(text);
  if (!RunInternalCommand(text, state)) {
    RunExternalCommand(win::SplitCommandWords(text.c_str()), state);
  }
}

int RunBatchFile(const std::string& host, const std::vector<std::string>& parameters,
                 BatchState* state) {
  std::string file = host;
  state->parameters = parameters;
  for (;;) {
    state->chained = false;
    off_t offset = 0;
    std::string line;
    for (BatchRead read; (read = ReadBatchLine(file, &offset, &line)) != BatchRead::End;) {
      if (read == BatchRead::Missing) {
        printf("Batch file missing\n");
        return 0;
      }
      RunBatchLine(line, state);
      if (state->chained) break;
    }
    if (!state->chained) return 1;
    file = state->chainFile;
    state->parameters = state->chainParameters;
  }
}

namespace {

// The last line of a DOS box, such as "make ended with status 2"; the window stays
// until Enter, so that what went wrong, or the program's output, can be read.
void ShowEndAndWait(const std::string& command, bool started, int status, int signal) {
  std::string name = ProgramName(command);
  if (!started) {
    printf("\n%s could not be started", name.c_str());
  } else if (signal != 0) {
    printf("\n%s ended by signal %d (%s)", name.c_str(), signal, strsignal(signal));
  } else {
    printf("\n%s ended with status %d", name.c_str(), status);
  }
  fputs(" - press Enter to close this window", stdout);
  WaitForEnter();
  fputs("\n", stdout);
}

}  // namespace

int RunCommand(const std::vector<std::string>& words, KeepOpen keepOpen) {
  if (words.empty()) return 0;
  BatchState state;
  win::ProgramFile program = win::FindProgram(words[0].c_str());
  bool batch = program.error == 0 && program.kind == win::ProgramKind::Batch;
  bool ran = batch ? RunBatchFile(program.host, words, &state) : RunExternalCommand(words, &state);
  if (ran && state.chained) ran = RunBatchFile(state.chainFile, state.chainParameters, &state);
  int status = !ran ? 1 : batch ? (state.failed ? 1 : 0) : state.exitStatus;
  bool failed = !ran || state.failed;
  if (keepOpen == KeepOpen::Always || (keepOpen == KeepOpen::OnFailure && failed)) {
    ShowEndAndWait(batch ? program.host : words[0], batch || ran, status,
                   batch ? 0 : state.exitSignal);
  }
  fflush(stdout);
  return status;
}

}  // namespace doscmd
