/*
 * Cuts a text to the columns left on its row before the screen gets it.
 */
#include "editor/screen_text.h"

#include "editor/screen/text_screen.h"
#include "project/fixed_text.h"

namespace editor {

void PutLine(short column, short row, const char* text) {
  if (column < 0 || column >= screen::Columns) return;
  char line[screen::Columns + 1];
  // The size counts the NUL: column 70 gives 11, ten characters and the end.
  project::CopyText(line, screen::Columns - column + 1, text);
  screen::PutText(column, row, line);
}

}  // namespace editor
