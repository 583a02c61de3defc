// For tests: a console that answers ReadKey from a list of keys and records what it saw.
#pragma once

#include <string>
#include <vector>

#include "editor/screen/console.h"

namespace screen {

// One KeyEvent a character of text (a double-byte character of the code page is one).
std::vector<KeyEvent> Keys(const char* text);
// key, count times.
std::vector<KeyEvent> Repeat(KeyEvent key, int count);

class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(std::vector<KeyEvent> keys);
  // Hands out the next key; when the script is used up it returns Esc and counts an
  // overrun, so a loop that never ends fails its test instead of hanging. Past
  // MaxOverruns (a screen that Esc does not end) it stops the test program.
  KeyEvent WaitKey(const TextMemory& memory) override;
  static constexpr int MaxOverruns = 1000;
  void ControlSequence(const char* sequence) override;

  std::vector<KeyEvent> keys;
  size_t nextKey = 0;
  int overruns = 0;
  std::vector<std::string> sequences;    // every control sequence printed
  std::vector<TextMemory> shownScreens;  // the model as shown at each key wait
};

// Readers of a model, such as one of shownScreens: count cells from (column, row)
// (cells outside the screen are left out), a whole row, and the reversed cells of a
// row as a line of '#' (reversed) and '.' (not).
std::string TextOf(const TextMemory& memory, int column, int row, int count);
std::string RowOf(const TextMemory& memory, int row);
std::string MarksOf(const TextMemory& memory, int row);
// text with blanks behind it to a whole row of 80 cells.
std::string Padded(const std::string& text);

// The same readers of the process-wide model as it stands now.
std::string ScreenRow(int row);  // 80 characters of a row
std::string ScreenText(int column, int row, int count);
bool IsReversed(int column, int row);

}  // namespace screen
