// The scripted keyboard and the model readers used by tests.
#include "editor/screen/scripted_console.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/dos/code_page.h"

namespace screen {

std::vector<KeyEvent> Keys(const char* text) {
  std::vector<KeyEvent> keys;
  for (const char* c = text; *c != '\0'; ++c) {
    unsigned char code = static_cast<unsigned char>(*c);
    // A lead byte with no trail byte after it becomes a key of its own; in a pair, the ++c makes
    // the loop step over both bytes.
    if (dos::IsLeadByte(code) && dos::IsTrailByte(static_cast<unsigned char>(c[1])))
      keys.push_back(DoubleByteKey(code, static_cast<unsigned char>(*++c)));
    else
      keys.push_back(code);
  }
  return keys;
}

std::vector<KeyEvent> Repeat(KeyEvent key, int count) {
  return std::vector<KeyEvent>(count, key);
}

ScriptedConsole::ScriptedConsole(std::vector<KeyEvent> keys) : keys(std::move(keys)) {}

KeyEvent ScriptedConsole::WaitKey(const TextMemory& memory) {
  // The copy is taken before a key is chosen, so waits answered by an overrun Esc are recorded
  // too, and shownScreens[i] is the screen that keys[i] answered.
  shownScreens.push_back(memory);
  // nextKey stops at keys.size(), so every later wait counts as an overrun: the first 1000 return
  // Esc and the next one aborts.
  if (nextKey >= keys.size()) {
    // A screen that Esc does not end (the Y/N question) would otherwise ask for ever.
    if (++overruns > MaxOverruns) {
      std::fprintf(stderr, "ScriptedConsole: the keys ran out %d times; the screen never ends\n",
                   MaxOverruns);
      std::abort();
    }
    return KeyEsc;
  }
  return keys[nextKey++];
}

void ScriptedConsole::ControlSequence(const char* sequence) {
  sequences.push_back(sequence);
}

std::string TextOf(const TextMemory& memory, int column, int row, int count) {
  std::string text;
  int first = row * Columns + column;
  // A run past the right edge goes on into the next row, and the screen's end cuts it: column 78,
  // row 24, count 5 starts at cell 1998 and reads only 1998 and 1999.
  for (int cell = first; cell < first + count && cell < Columns * Rows; ++cell)
    if (cell >= 0) text += static_cast<char>(memory.characters[cell * 2]);
  return text;
}

std::string RowOf(const TextMemory& memory, int row) {
  return TextOf(memory, 0, row, Columns);
}

std::string MarksOf(const TextMemory& memory, int row) {
  std::string marks;
  for (int column = 0; column < Columns; ++column) {
    unsigned char attribute = memory.attributes[(row * Columns + column) * 2];
    marks += (attribute & ReverseBit) ? '#' : '.';
  }
  return marks;
}

std::string Padded(const std::string& text) {
  // text must be at most Columns bytes long: the subtraction is unsigned, so a longer one would
  // wrap to a huge count.
  return text + std::string(Columns - text.size(), ' ');
}

std::string ScreenText(int column, int row, int count) {
  return TextOf(textMemory, column, row, count);
}

std::string ScreenRow(int row) {
  return RowOf(textMemory, row);
}

bool IsReversed(int column, int row) {
  // The cell must lie on the screen, since the index is not checked here as it is in TextOf.
  return (textMemory.attributes[(row * Columns + column) * 2] & ReverseBit) != 0;
}

}  // namespace screen
