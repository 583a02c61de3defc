/*
 * Takes a batch file from its lines down to single commands: RunBatchFile reads a line,
 * RunBatchLine expands and shows it, RunCommandLine cuts it at its pipes, RunPiped directs input
 * and output, and RunSimpleCommand picks an internal command or a program. They share one
 * BatchState, whose frames are the stack of running batch files. RunBatchLine needs a frame on
 * that stack, as it takes the parameters from the last one. RunCommand starts a single command
 * with a fresh state.
 */
#include "platform/doscmd/batch_run.h"

#include <string.h>
#include <unistd.h>

#include "platform/dos/ascii_case.h"
#include "platform/dos/drives.h"
#include "platform/doscmd/batch_reader.h"
#include "platform/doscmd/command_line.h"
#include "platform/doscmd/console_keys.h"
#include "platform/doscmd/console_out.h"
#include "platform/doscmd/external_command.h"
#include "platform/doscmd/internal_commands.h"
#include "platform/doscmd/interrupt.h"
#include "platform/doscmd/redirection.h"
#include "platform/exec/command_words.h"
#include "platform/exec/program_lookup.h"

namespace doscmd {

namespace {

// Whether text is the command name (any case) and what follows it.
bool IsCommand(const std::string& text, const char* name) {
  std::string word = Trimmed(text);
  size_t length = strlen(name);
  // Once the sizes differ, word is the longer, so word[length] exists. "REM,x" is REM; "REMOVE" is
  // not, its word[3] being "O".
  return dos::StartsIgnoringCase(word, name) &&
         (word.size() == length || strchr(" \t.,;=", word[length]) != nullptr);
}

// Runs one command of a pipe line: its input from input (-1: the console or its own
// "<"), its output into output (-1: the console or its own ">").
void RunPiped(const std::string& command, int input, int output, BatchState* state) {
  std::string text = command;
  Redirections redirections;
  if (!TakeRedirections(&text, &redirections)) {
    ConsoleWrite("Syntax error\n");
    state->failed = true;
    return;
  }
  StreamRedirect redirect;
  // The pipe descriptors stay RunCommandLine's to rewind and close, so redirect gets duplicates.
  if (input >= 0) redirect.Point(0, dup(input));
  if (output >= 0) redirect.Point(1, dup(output));
  // Files named in the command come after the pipe ends and win over them: in "DIR > A.TXT |
  // SORT", SORT finds its pipe file empty.
  if (!redirections.input.empty()) {
    int file = OpenRedirection(redirections.input, false, false);
    if (file < 0) {
      state->failed = true;
      return;
    }
    redirect.Point(0, file);
  }
  if (!redirections.output.empty()) {
    int file = OpenRedirection(redirections.output, true, redirections.append);
    if (file < 0) {
      state->failed = true;
      return;
    }
    redirect.Point(1, file);
  }
  RunSimpleCommand(text, state);
}

void PopFrame(BatchState* state) {
  state->echoOn = state->frames.back().callerEchoOn;
  state->frames.pop_back();
}

// Ends every batch file running, after "Batch file missing" or Ctrl-C answered Y; ECHO
// is again as it was where the first was started.
void EndEveryBatchFile(BatchState* state) {
  state->failed = true;
  // The first frame has the value from outside: after ECHO OFF and a CALL, the second frame holds
  // false, the first still true.
  state->echoOn = state->frames.front().callerEchoOn;
  state->frames.clear();
}

}  // namespace

std::string PromptText() {
  char folder[1024];
  if (!dos::GetCurrentFolder(folder, sizeof folder)) folder[0] = '\0';
  return std::string(folder) + ">";
}

void RunBatchLine(const std::string& line, BatchState* state) {
  // Expansion comes before the tests for "@" and ":", so a parameter can supply either; a line of
  // unset variables becomes empty.
  std::string text = ExpandBatchLine(line, state->frames.back().parameters);
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return;
  bool quiet = text[start] == '@';
  if (quiet) start = text.find_first_not_of(" \t", start + 1);
  if (start == std::string::npos || text[start] == ':') return;
  text = text.substr(start);
  if (state->echoOn && !quiet) ConsolePrint("\n%s%s\n", PromptText().c_str(), text.c_str());
  RunCommandLine(text, state);
}

void RunCommandLine(const std::string& text, BatchState* state) {
  // Tested before the line is split, so that "REM a | b > c" opens no file.
  if (IsCommand(text, "REM")) return;
  // FOR's command line is taken apart at each turn, with its own redirections and pipes.
  if (IsCommand(text, "FOR")) return RunSimpleCommand(text, state);
  std::vector<std::string> commands = SplitPipes(text);
  int input = -1;
  for (size_t i = 0; i < commands.size(); ++i) {
    int output = -1;
    // Each command but the last writes to a pipe file, so three commands need two.
    if (i + 1 < commands.size() && (output = OpenPipeFile()) < 0) {
      ConsoleWrite("Intermediate file error during pipe\n");
      state->failed = true;
      break;
    }
    RunPiped(commands[i], input, output, state);
    if (input >= 0) close(input);
    input = output;
    // Writing left the offset at the file's end, and duplicates share it; without this the next
    // command would read nothing.
    if (input >= 0) lseek(input, 0, SEEK_SET);
    if (state->exitRequested) break;
  }
  // Closes the pipe file left over when EXIT or a failed OpenPipeFile broke the loop.
  if (input >= 0) close(input);
}

void RunSimpleCommand(const std::string& text, BatchState* state) {
  if (Trimmed(text).empty()) return;
  if (!RunInternalCommand(text, state)) {
    RunExternalCommand(win::SplitCommandWords(text.c_str()), state);
  }
}

void RunBatchFile(const std::string& host, const std::vector<std::string>& parameters,
                  BatchState* state) {
  // Frames below depth belong to callers. The loop ends when the stack is back to this size, or
  // empty after EndEveryBatchFile; after EXIT, the frames left above depth are popped at the end,
  // restoring ECHO.
  size_t depth = state->frames.size();
  state->frames.push_back({host, 0, parameters, state->echoOn});
  while (state->frames.size() > depth && !state->exitRequested) {
    // Taken anew at each turn: a command may change frames, and a growing vector moves its
    // elements, so frame must not be used after RunBatchLine.
    BatchFrame& frame = state->frames.back();
    std::string line;
    BatchRead read = ReadBatchLine(frame.host, &frame.offset, &line);
    if (read == BatchRead::Missing) {
      ConsoleWrite("Batch file missing\n");
      EndEveryBatchFile(state);
      break;
    }
    if (read == BatchRead::End) {
      PopFrame(state);
      continue;
    }
    RunBatchLine(line, state);
    if (TakeInterrupt() && AskTerminateBatch()) EndEveryBatchFile(state);
  }
  while (state->frames.size() > depth) PopFrame(state);
}

namespace {

// The last line of a DOS box, such as "make ended with status 2"; the window stays
// until Enter, so that what went wrong, or the program's output, can be read.
void ShowEndAndWait(const std::string& command, bool started, int status, int signal) {
  std::string name = ProgramName(command);
  if (!started) {
    ConsolePrint("\n%s could not be started", name.c_str());
  } else if (signal != 0) {
    ConsolePrint("\n%s ended by signal %d (%s)", name.c_str(), signal, strsignal(signal));
  } else {
    ConsolePrint("\n%s ended with status %d", name.c_str(), status);
  }
  ConsoleWrite(" - press Enter to close this window");
  WaitForEnter();
  ConsoleWrite("\n");
}

}  // namespace

int RunCommand(const std::vector<std::string>& words, KeepOpen keepOpen) {
  if (words.empty()) return 0;
  BatchState state;
  win::ProgramFile program = win::FindProgram(words[0].c_str());
  bool batch = program.error == 0 && program.kind == win::ProgramKind::Batch;
  bool ran = true;
  if (batch) {
    RunBatchFile(program.host, words, &state);
  } else {
    ran = RunExternalCommand(words, &state);
  }
  int status = !ran ? 1 : batch ? (state.failed ? 1 : 0) : state.exitStatus;
  // A nonzero status alone is no failure here: with OnFailure the window stays only if
  // state.failed is set or nothing started.
  bool failed = !ran || state.failed;
  if (keepOpen == KeepOpen::Always || (keepOpen == KeepOpen::OnFailure && failed)) {
    // With a batch file, exitSignal belongs to a program it ran, so 0 is passed and the status is
    // shown.
    ShowEndAndWait(batch ? program.host : words[0], batch || ran, status,
                   batch ? 0 : state.exitSignal);
  }
  ConsoleFlush();
  return status;
}

}  // namespace doscmd
