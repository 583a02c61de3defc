#include "editor/screen_text.h"

#include <string>

#include "editor/screen/text_screen.h"
#include "platform/dos/code_page.h"

namespace editor {

void PutLine(short column, short row, const char* text) {
  if (column < 0 || column >= screen::Columns) return;
  // Cut before a double-byte character that would end past column 79.
  std::string line(dos::WholeCharacters(text, static_cast<size_t>(screen::Columns - column)));
  screen::PutText(column, row, line.c_str());
}

}  // namespace editor
