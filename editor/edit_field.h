// The line field editor: edits one line of text in place on the screen.
#pragma once

namespace editor {

enum class EditMode : short { Plain = 0, General = 1, Targets = 2, ProductItems = 3 };

// What EditField returns besides the command results, FirstCommandResult and above.
constexpr short FieldEscaped = 0;    // Esc
constexpr short FieldNext = 1;       // Enter or cursor down
constexpr short FieldPrevious = -1;  // cursor up
constexpr short FirstCommandResult = 2;

// Edits buffer (a text followed by zero bytes, at least end + 1 bytes) in the window
// from (column, row) up to limitColumn - 1, with the command keys of editMode
// (editor_state.h). Returns FieldEscaped, FieldNext or
// FieldPrevious, or the result (2 or more) of a command key of the current editMode:
// General: Ctrl-P 2, Ctrl-Q 3, Ctrl-R 4, Ctrl-S 5, Ctrl-T 6; Targets: Ctrl-T 2, Tab 3,
// Ctrl-B 4, Ctrl-O 5; ProductItems: Ctrl-R 2; Plain: none.
short EditField(short column, short row, char* buffer, short end, short limitColumn);

}  // namespace editor
