/*
 * Recognises a line as an internal command and runs it from a table of names and functions.
 * RunInternalCommand strips leading blanks, tries a drive change, then looks for a table name at
 * the start of the line. The function gets the rest of the line with the character that ended the
 * word still in front. When it returns false, state->failed is set; nothing here clears it.
 */
#include "platform/doscmd/internal_commands.h"

#include <string.h>

#include <algorithm>

#include "platform/dos/ascii_case.h"
#include "platform/dos/drives.h"
#include "platform/doscmd/command_line.h"
#include "platform/doscmd/console_keys.h"
#include "platform/doscmd/console_out.h"
#include "platform/doscmd/control_commands.h"
#include "platform/doscmd/file_commands.h"
#include "platform/doscmd/folder_commands.h"

namespace doscmd {

namespace {

// rest is what follows the word ECHO, its first character the one that ended the word.
bool Echo(const std::string& rest, BatchState* state) {
  // An ending character other than a blank or tab makes the text literal: "ECHO.ON" prints "ON"
  // and "ECHO." an empty line, while "ECHO ON" sets the switch.
  bool dotted = !rest.empty() && rest[0] != ' ' && rest[0] != '\t';
  // Drops only the character that ended the word, so further blanks are printed; the trimmed copy
  // serves just for comparing.
  std::string text = rest.empty() ? "" : rest.substr(1);
  std::string word = Trimmed(text);
  if (!dotted && word.empty()) {
    ConsolePrint("ECHO is %s\n", state->echoOn ? "on" : "off");
  } else if (!dotted && dos::SameIgnoringCase(word, "ON")) {
    state->echoOn = true;
  } else if (!dotted && dos::SameIgnoringCase(word, "OFF")) {
    state->echoOn = false;
  } else {
    ConsolePrint("%s\n", text.c_str());
  }
  return true;
}

bool Pause(const std::string&, BatchState*) {
  PressAnyKey();
  return true;
}

bool Remark(const std::string&, BatchState*) {
  return true;
}

// Only raises the flag; nothing is ended here.
bool Exit(const std::string&, BatchState* state) {
  state->exitRequested = true;
  return true;
}

// This and the next two fit the file commands, which take no state, to the table's function type.
bool Copy(const std::string& rest, BatchState*) {
  return CopyCommand(rest);
}
bool Delete(const std::string& rest, BatchState*) {
  return DeleteCommand(rest);
}
bool Rename(const std::string& rest, BatchState*) {
  return RenameCommand(rest);
}

// A command's name and what runs it; false when it showed an error.
struct InternalCommand {
  const char* name;
  bool (*run)(const std::string& rest, BatchState* state);
};

// The order does not matter: REN cannot catch a RENAME line, because a name matches only with a
// word end behind it.
constexpr InternalCommand internalCommands[] = {
    {"CALL", CallCommand},
    {"CD", ChangeFolderCommand},
    {"CHDIR", ChangeFolderCommand},
    {"CLS", ClearScreen},
    {"COPY", Copy},
    {"DEL", Delete},
    {"DIR", DirCommand},
    {"ECHO", Echo},
    {"ERASE", Delete},
    {"EXIT", Exit},
    {"FOR", ForCommand},
    {"GOTO", GotoCommand},
    {"IF", IfCommand},
    {"MD", MakeFolderCommand},
    {"MKDIR", MakeFolderCommand},
    {"PAUSE", Pause},
    {"RD", RemoveFolderCommand},
    {"REM", Remark},
    {"RMDIR", RemoveFolderCommand},
    {"REN", Rename},
    {"RENAME", Rename},
    {"SET", SetCommand},
    {"SHIFT", ShiftCommand},
    {"TYPE", TypeCommand},
    {"VER", VersionCommand},
};

// Characters that end a command word besides the end of the line.
constexpr const char* wordEnds = " \t.\\/;,=+";

// 1 when line begins with name (any case) followed by the end or a word end.
bool BeginsWithCommand(const std::string& line, const char* name) {
  size_t length = strlen(name);
  if (!dos::StartsIgnoringCase(line, name)) return false;
  // The line is known to begin with name, so line[length] is a real character unless the sizes are
  // equal. "DIR/W" matches DIR, "DIRX" does not.
  return line.size() == length || strchr(wordEnds, line[length]) != nullptr;
}

// "A:" alone on the line: a drive change.
bool IsDriveChange(const std::string& line) {
  // Blanks may follow the colon but not precede the letter, as line[0] is read directly; the
  // caller has stripped them. The size test comes first and guards both indexes.
  return Trimmed(line).size() == 2 && dos::DriveOfLetter(line[0]) >= 0 && line[1] == ':';
}

bool ChangeDrive(char letter) {
  int drive = dos::DriveOfLetter(letter);
  if (!dos::DriveExists(drive)) {
    ConsoleWrite("Invalid drive specification\n");
    return false;
  }
  dos::SelectDrive(drive);
  return true;
}

}  // namespace

int RunInternalCommand(const std::string& text, BatchState* state) {
  // On a blank line find_first_not_of gives npos; min turns it into the size, so substr returns ""
  // instead of throwing.
  std::string line = text.substr(std::min(text.size(), text.find_first_not_of(" \t")));
  if (IsDriveChange(line)) {
    // A missing drive still returns 1: the line was a drive change, and only state->failed tells
    // that it did not work.
    if (!ChangeDrive(line[0])) state->failed = true;
    return 1;
  }
  for (const InternalCommand& internal : internalCommands) {
    if (!BeginsWithCommand(line, internal.name)) continue;
    if (!internal.run(line.substr(strlen(internal.name)), state)) state->failed = true;
    return 1;
  }
  return 0;
}

}  // namespace doscmd
