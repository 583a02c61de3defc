#include "platform/doscmd/prompt.h"

#include <editline/readline.h>
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/dos/code_page.h"
#include "platform/doscmd/batch_run.h"
#include "platform/doscmd/batch_state.h"
#include "platform/doscmd/command_line.h"
#include "platform/doscmd/console_out.h"
#include "platform/doscmd/interrupt.h"

namespace doscmd {

namespace {

// A line from standard input that is no terminal, read a byte at a time so that a
// program started by a line reads what follows it. False at the end of the input.
bool ReadPlainLine(const std::string& prompt, std::string* line) {
  ConsoleWrite(prompt);
  ConsoleFlush();
  line->clear();
  for (;;) {
    char byte;
    ssize_t n = read(0, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return !line->empty();
    if (byte == '\n') return true;
    if (byte != '\r') *line += byte;
  }
}

// A line typed at the terminal, with line editing; kept in the history when it is not
// blank. False at the end of the input (Ctrl-D on an empty line). Ctrl-C drops the line
// typed so far, as at COMMAND.COM's prompt: an empty line.
bool ReadEditedLine(const std::string& prompt, std::string* line) {
  ConsoleFlush();
  line->clear();
  char* typed = readline(dos::ShownOnHost(prompt).c_str());  // libedit writes it itself
  if (typed == nullptr && TakeInterrupt()) {
    ConsoleWrite("^C\n");
    return true;
  }
  if (typed == nullptr) return false;
  *line = typed;
  free(typed);
  if (!Trimmed(*line).empty()) add_history(line->c_str());
  return true;
}

// A line typed (or piped) in the locale's encoding, in the code page the commands work
// in; a line that is no text of the locale's encoding is taken as code page bytes.
std::string TypedInCodePage(const std::string& line) {
  std::string dos, err;
  return dos::HostToDos(line, &dos, &err) ? dos : line;
}

}  // namespace

int RunPrompt() {
  bool terminal = isatty(0) != 0;
  BatchState state;
  bool blankBefore = true;  // a blank line stands between a command's output and the prompt
  while (!state.exitRequested) {
    if (blankBefore) ConsoleWrite("\n");
    std::string prompt = state.echoOn ? PromptText() : "";
    std::string line;
    TakeInterrupt();
    if (!(terminal ? ReadEditedLine(prompt, &line) : ReadPlainLine(prompt, &line))) break;
    line = TypedInCodePage(line);
    blankBefore = !Trimmed(line).empty();
    RunCommandLine(line, &state);
    if (TakeInterrupt()) ConsoleWrite("\n");
  }
  if (!state.exitRequested) ConsoleWrite("\n");  // the end of the input ends the line
  ConsoleFlush();
  return 0;
}

}  // namespace doscmd
