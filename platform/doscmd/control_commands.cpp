#include "platform/doscmd/control_commands.h"

#include <stdlib.h>
#include <string.h>

#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/file_search.h"
#include "platform/doscmd/batch_reader.h"
#include "platform/doscmd/batch_run.h"
#include "platform/doscmd/command_line.h"
#include "platform/doscmd/console_out.h"
#include "platform/exec/command_words.h"
#include "platform/exec/program_lookup.h"

extern char** environ;

namespace doscmd {

namespace {

constexpr size_t LabelLength = 8;  // the characters of a label that count

bool SyntaxError() {
  ConsoleWrite("Syntax error\n");
  return false;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Cuts the next word off *text (blanks before it skipped), ending at a blank or at one
// of the characters in ends; *text keeps what follows it.
std::string TakeWord(std::string* text, const char* ends = "") {
  size_t start = 0;
  while (start < text->size() && IsBlank((*text)[start])) ++start;
  size_t end = start;
  while (end < text->size() && !IsBlank((*text)[end]) && strchr(ends, (*text)[end]) == nullptr) {
    ++end;
  }
  std::string word = text->substr(start, end - start);
  *text = text->substr(end);
  return word;
}

// Cuts the next string of an IF's comparison off *text: a word ending at a blank or "=",
// in which blanks and "=" between quotes belong to it ("two words").
std::string TakeString(std::string* text) {
  size_t start = text->find_first_not_of(" \t");
  if (start == std::string::npos) start = text->size();
  size_t end = start;
  bool quoted = false;
  for (; end < text->size(); ++end) {
    char c = (*text)[end];
    if (c == '"') quoted = !quoted;
    if (!quoted && (IsBlank(c) || c == '=')) break;
  }
  std::string word = text->substr(start, end - start);
  *text = text->substr(end);
  return word;
}

std::string Upper(std::string text) {
  for (char& c : text) c = dos::UpperAscii(c);
  return text;
}

// "SUB\NUL" asks whether the folder SUB is there, as on MS-DOS, where every folder holds
// the device NUL.
bool Exists(const std::string& name) {
  std::string clean = CleanDosName(name);
  size_t cut = dos::FindLastOf(clean, "\\/:");
  std::string last = clean.substr(cut == std::string::npos ? 0 : cut + 1);
  if (dos::SameIgnoringCase(last.substr(0, last.find('.')), "NUL")) {
    std::string folder = cut == std::string::npos ? "." : clean.substr(0, cut + 1);
    return dos::FolderExists(folder.c_str()) != 0;
  }
  dos::FindRecord record;
  return dos::FindFirst(clean.c_str(), 0, &record) != 0;
}

// Whether the condition of an IF holds; false and *error when it is malformed. *text
// starts with the condition and keeps the command after it.
bool Condition(std::string* text, const BatchState& state, bool* error) {
  std::string copy = *text;
  std::string word = TakeString(&copy);
  if (dos::SameIgnoringCase(word, "ERRORLEVEL")) {
    std::string number = TakeWord(&copy);
    *text = copy;
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
      *error = true;
      return false;
    }
    return state.exitStatus >= atoi(number.c_str());
  }
  if (dos::SameIgnoringCase(word, "EXIST")) {
    std::string name = TakeWord(&copy);
    *text = copy;
    *error = name.empty();
    return !name.empty() && Exists(name);
  }
  size_t start = copy.find_first_not_of(" \t");
  if (word.empty() || start == std::string::npos || copy.compare(start, 2, "==") != 0) {
    *error = true;
    return false;
  }
  copy = copy.substr(start + 2);
  std::string other = TakeString(&copy);
  *text = copy;
  *error = other.empty();
  return word == other;
}

}  // namespace

bool IfCommand(const std::string& rest, BatchState* state) {
  std::string text = rest;
  std::string peek = text;
  bool negated = dos::SameIgnoringCase(TakeWord(&peek), "NOT");
  if (negated) text = peek;
  bool error = false;
  bool holds = Condition(&text, *state, &error);
  if (error || Trimmed(text).empty()) return SyntaxError();
  if (holds != negated) RunSimpleCommand(text.substr(text.find_first_not_of(" \t")), state);
  return true;
}

bool GotoCommand(const std::string& rest, BatchState* state) {
  if (state->frames.empty()) return true;  // at the prompt GOTO does nothing
  std::string text = rest;
  std::string target = TakeWord(&text, ",;=");
  if (!target.empty() && target[0] == ':') target = target.substr(1);
  target = Upper(target.substr(0, LabelLength));
  BatchFrame& frame = state->frames.back();
  off_t offset = 0;
  std::string line;
  for (BatchRead read; (read = ReadBatchLine(frame.host, &offset, &line)) == BatchRead::Line;) {
    size_t colon = line.find_first_not_of(" \t");
    if (colon == std::string::npos || line[colon] != ':') continue;
    std::string label = line.substr(colon + 1);
    label = TakeWord(&label, ",;=");
    if (!target.empty() && Upper(label.substr(0, LabelLength)) == target) {
      frame.offset = offset;
      return true;
    }
  }
  ConsoleWrite("Label not found\n");
  state->echoOn = frame.callerEchoOn;
  state->frames.pop_back();
  return false;
}

bool SetCommand(const std::string& rest, BatchState*) {
  std::string text = rest.substr(std::min(rest.size(), rest.find_first_not_of(" \t")));
  if (text.empty()) {
    for (char** entry = environ; *entry != nullptr; ++entry) ConsolePrint("%s\n", *entry);
    return true;
  }
  size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return SyntaxError();
  std::string name = Upper(text.substr(0, equals));
  std::string value = text.substr(equals + 1);
  if (value.empty()) {
    unsetenv(name.c_str());
  } else if (setenv(name.c_str(), value.c_str(), 1) != 0) {
    ConsoleWrite("Out of environment space\n");
    return false;
  }
  return true;
}

bool ShiftCommand(const std::string&, BatchState* state) {
  if (state->frames.empty()) return true;
  std::vector<std::string>& parameters = state->frames.back().parameters;
  if (!parameters.empty()) parameters.erase(parameters.begin());
  return true;
}

bool CallCommand(const std::string& rest, BatchState* state) {
  std::vector<std::string> words = win::SplitCommandWords(rest.c_str());
  if (words.empty()) return true;
  win::ProgramFile program = win::FindProgram(words[0].c_str());
  if (program.error == 0 && program.kind == win::ProgramKind::Batch) {
    RunBatchFile(program.host, words, state);
  } else {
    RunSimpleCommand(rest, state);
  }
  return true;
}

namespace {

// The values of a FOR set: its words, a wildcard word giving the files it matches (with
// the folder as written before their names).
std::vector<std::string> ForValues(const std::string& set) {
  std::vector<std::string> values;
  for (const std::string& word : SplitParameters(set)) {
    if (!dos::HasWildcard(word)) {
      values.push_back(word);
      continue;
    }
    size_t cut = dos::FindLastOf(word, "\\/:");
    std::string prefix = cut == std::string::npos ? "" : word.substr(0, cut + 1);
    dos::FindRecord record;
    for (bool found = dos::FindFirst(CleanDosName(word).c_str(), 0, &record); found;
         found = dos::FindNext(&record)) {
      values.push_back(prefix + record.name);
    }
  }
  return values;
}

std::string ReplaceVariable(const std::string& command, const std::string& variable,
                            const std::string& value) {
  std::string out;
  for (size_t i = 0; i < command.size();) {
    if (command.compare(i, variable.size(), variable) == 0) {
      out += value;
      i += variable.size();
    } else {
      out += command[i++];
    }
  }
  return out;
}

}  // namespace

bool ForCommand(const std::string& rest, BatchState* state) {
  std::string text = rest;
  std::string variable = TakeWord(&text);
  if (variable.size() != 2 || variable[0] != '%') return SyntaxError();
  if (!dos::SameIgnoringCase(TakeWord(&text, "("), "IN")) return SyntaxError();
  size_t open = text.find_first_not_of(" \t");
  size_t close = text.find(')');
  if (open == std::string::npos || text[open] != '(' || close == std::string::npos) {
    return SyntaxError();
  }
  std::string set = text.substr(open + 1, close - open - 1);
  text = text.substr(close + 1);
  if (!dos::SameIgnoringCase(TakeWord(&text), "DO")) return SyntaxError();
  std::string command = Trimmed(text);
  if (command.empty()) return SyntaxError();
  std::string peek = command;
  if (dos::SameIgnoringCase(TakeWord(&peek, ".\\/"), "FOR")) {
    ConsoleWrite("FOR cannot be nested\n");
    return false;
  }
  bool quiet = command[0] == '@';
  if (quiet) command = command.substr(1);
  state->batchReplaced = false;
  for (const std::string& value : ForValues(set)) {
    std::string each = ReplaceVariable(command, variable, value);
    if (state->echoOn && !quiet) ConsolePrint("\n%s%s\n", PromptText().c_str(), each.c_str());
    RunCommandLine(each, state);
    if (state->batchReplaced || state->exitRequested) break;
  }
  return true;
}

}  // namespace doscmd
