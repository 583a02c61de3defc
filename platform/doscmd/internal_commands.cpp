#include "platform/doscmd/internal_commands.h"

#include <stdio.h>
#include <string.h>

#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"
#include "platform/dos/drives.h"
#include "platform/doscmd/console_keys.h"
#include "platform/doscmd/file_commands.h"
#include "platform/exec/command_words.h"

namespace doscmd {

namespace {

enum class Command { Copy, Delete, Rename, Echo, Remark, Pause, ChangeFolder };

struct InternalCommand {
  const char* name;
  Command command;
};

constexpr InternalCommand internalCommands[] = {
    {"COPY", Command::Copy},          {"DEL", Command::Delete},    {"ERASE", Command::Delete},
    {"REN", Command::Rename},         {"RENAME", Command::Rename}, {"ECHO", Command::Echo},
    {"REM", Command::Remark},         {"PAUSE", Command::Pause},   {"CD", Command::ChangeFolder},
    {"CHDIR", Command::ChangeFolder},
};

// Characters that end a command word besides the end of the line.
constexpr const char* wordEnds = " \t.\\/;,=+";

// 1 when line begins with name (any case) followed by the end or a word end.
bool BeginsWithCommand(const std::string& line, const char* name) {
  size_t length = strlen(name);
  if (!dos::StartsIgnoringCase(line, name)) return false;
  return line.size() == length || strchr(wordEnds, line[length]) != nullptr;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// rest is what follows the word ECHO, its first character the one that ended the word.
void Echo(const std::string& rest, BatchState* state) {
  bool dotted = !rest.empty() && rest[0] != ' ' && rest[0] != '\t';
  std::string text = rest.empty() ? "" : rest.substr(1);
  std::string word = Trimmed(text);
  if (!dotted && word.empty()) {
    printf("ECHO is %s\n", state->echoOn ? "on" : "off");
  } else if (!dotted && dos::SameIgnoringCase(word, "ON")) {
    state->echoOn = true;
  } else if (!dotted && dos::SameIgnoringCase(word, "OFF")) {
    state->echoOn = false;
  } else {
    printf("%s\n", dos::ShownOnHost(text).c_str());  // batch text is in the code page
  }
}

// Shows an error message; the command failed.
bool Fail(const char* message) {
  printf("%s\n", message);
  return false;
}

bool ShowFolder(int drive) {
  if (!dos::DriveExists(drive)) return Fail("Invalid drive specification");
  std::string folder = dos::DriveFolder(drive);
  if (folder[0] == '/') {
    printf("%s\n", folder.c_str());  // a folder with no faithful MS-DOS form
  } else {
    printf("%c:%s\n", dos::DriveLetter(drive), dos::ShownOnHost(folder).c_str());
  }
  return true;
}

bool ChangeFolder(const std::string& rest) {
  std::string path = Trimmed(rest);
  if (path.empty()) return ShowFolder(dos::CurrentDrive());
  if (path.size() == 2 && path[1] == ':' && dos::DriveOfLetter(path[0]) >= 0) {
    return ShowFolder(dos::DriveOfLetter(path[0]));
  }
  if (!dos::ChangeFolder(path.c_str())) return Fail("Invalid directory");
  return true;
}

// "A:" alone on the line: a drive change.
bool IsDriveChange(const std::string& line) {
  return Trimmed(line).size() == 2 && dos::DriveOfLetter(line[0]) >= 0 && line[1] == ':';
}

bool ChangeDrive(char letter) {
  int drive = dos::DriveOfLetter(letter);
  if (!dos::DriveExists(drive)) return Fail("Invalid drive specification");
  dos::SelectDrive(drive);
  return true;
}

// Runs the command; false when it showed an error.
bool Run(Command command, const std::string& rest, BatchState* state) {
  switch (command) {
    case Command::Copy:
      return CopyCommand(win::SplitCommandWords(rest.c_str()));
    case Command::Delete:
      return DeleteCommand(win::SplitCommandWords(rest.c_str()));
    case Command::Rename:
      return RenameCommand(win::SplitCommandWords(rest.c_str()));
    case Command::Echo:
      Echo(rest, state);
      return true;
    case Command::Remark:
      return true;
    case Command::Pause:
      PressAnyKey();
      return true;
    case Command::ChangeFolder:
      return ChangeFolder(rest);
  }
  return true;
}

}  // namespace

int RunInternalCommand(const std::string& line, BatchState* state) {
  if (IsDriveChange(line)) {
    if (!ChangeDrive(line[0])) state->failed = true;
    return 1;
  }
  for (const InternalCommand& internal : internalCommands) {
    if (!BeginsWithCommand(line, internal.name)) continue;
    if (!Run(internal.command, line.substr(strlen(internal.name)), state)) state->failed = true;
    return 1;
  }
  return 0;
}

}  // namespace doscmd
