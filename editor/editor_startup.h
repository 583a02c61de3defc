// Start-up of the editor: the command line, its own command, the first project record.
#pragma once

#include <string>

namespace editor {

// The exit status of the editor, always: the command code of the exit key.
constexpr int ExitStatus = 3;

// Takes the project file name from the words behind the program name: words that
// begin with "-" are options and are skipped, the last other word wins, "TEST.PRO"
// when there is none. The first "--" ends the options: every word after it is a file
// word, also one that begins with "-". The word is in the locale's encoding; the name is
// kept in the code page. Returns 1; 0 when that word does not fit in projectFileName, -1
// (with the reason in *err) when the code page cannot hold it (then projectFileName is
// left empty).
int TakeCommandLine(int argc, const char* const* argv, std::string* err = nullptr);

// Sets editorPath to the DOS path of the editor's program file (a host path) with
// ".PIF" behind it, so that the launcher starts it in a DOS box; to fallback (the
// program's first argument) when programFile is empty or has no DOS path.
void SetEditorPath(const char* programFile, const char* fallback);

// Fills the record from projectFileName when that file exists, writing message and a
// line end to standard output after a successful read; otherwise applies the new-file
// defaults (PROfile Editor from editorPath, MsDos Prompt from A:\COMMAND.COM or else
// C:\COMMAND.COM, else DOSCMD.PIF, doscmd's prompt). Either way an empty PROfile Editor
// becomes editorPath. Returns false, with *err and unreadReason telling why, when the file
// is there but its reading failed (a second open refused, a read error): the record then
// holds what was read before.
bool LoadProjectOrDefaults(const char* message, std::string* err);

// The exit status when the project file exists but cannot be read (a folder, a FIFO,
// a file the user may not read, a name with a wildcard, a read that fails): nothing is
// shown on the screen.
constexpr int RefusedStatus = 1;

// The whole editor: start-up, then the general screen until Ctrl-Q. Returns the exit
// status, ExitStatus; RefusedStatus, with one line on standard error naming the file
// and the reason, when the project file cannot be read.
int RunEditor(int argc, const char* const* argv, const char* programFile);

}  // namespace editor
