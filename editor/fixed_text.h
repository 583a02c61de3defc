// Copying texts into the fixed-size byte fields of the editor's records.
#pragma once

namespace editor {

// Copies text into field, which holds size bytes, and ends it with a NUL; a text of
// size characters or more is cut to size - 1, so the copy never runs past the field.
// Returns 1 when the whole text fitted, 0 when it was cut.
int CopyText(char* field, int size, const char* text);

}  // namespace editor
