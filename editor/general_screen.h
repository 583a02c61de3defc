// The general screen, the editor's main screen: the seven general fields and the
// commands that open the other screens, save, rename and read, and leave.
#pragma once

namespace editor {

// The commands that end a visit of the general screen, numbered as EditField returns
// them in the General mode.
enum class GeneralCommand : short {
  ProductItems = 2,   // Ctrl-P
  Exit = 3,           // Ctrl-Q
  RenameAndRead = 4,  // Ctrl-R
  Save = 5,           // Ctrl-S
  TargetFiles = 6,    // Ctrl-T
};

// One visit: draws the screen, edits the fields from projectName on until a command
// key, carries the command out and returns it.
GeneralCommand GeneralScreen();

// Ctrl-S: writes the project file; on failure shows two lines and waits for a key. A file
// that could not be read (unreadReason) is not written over: Ctrl-S shows why instead.
// A save whose temporary could not be removed shows "Saved, but not cleaned:" and which.
void SaveProject();

// Ctrl-R: edits projectFileName and, when the user confirms, reads that file over the
// current record (or applies the new-file defaults when it is missing). A read that
// fails shows "Cannot read this file," and why, and Ctrl-S then refuses that file.
void RenameAndRead();

// Asks "Read ? <Y/N>" with the console's cursor behind it; true for Y or y, false for
// N or n. Every other key is ignored.
bool AskReadConfirm();

}  // namespace editor
