// The line field editor: edits one line of text in place on the screen.
#pragma once

namespace editor {

enum EditMode : short { Plain = 0, General = 1, Targets = 2, ProductItems = 3 };

// Which control keys end an edit as commands; each screen sets it before its first field.
extern EditMode editMode;

// The editor's one working buffer; every field is edited in it.
extern char editBuffer[256];

// Edits buffer (a text followed by zero bytes, at least end + 1 bytes) in the window
// from (column, row) up to limitColumn - 1. Returns 0 for Esc, 1 for Enter or cursor
// down, -1 for cursor up, and 2 or more for a command key of the current editMode.
short EditField(short column, short row, char* buffer, short end, short limitColumn);

}  // namespace editor
