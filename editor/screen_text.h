// Writing texts whose length the editor does not control, such as a folder path.
#pragma once

namespace editor {

// Writes text from (column, row) on like screen::PutText, but never past column 79
// of that row: a longer text is cut there, so it cannot run into the next rows, and
// never in half a double-byte character.
void PutLine(short column, short row, const char* text);

}  // namespace editor
