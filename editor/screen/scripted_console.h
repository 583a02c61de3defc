// For tests: a console that answers ReadKey from a list of keys and records what it saw.
#pragma once

#include <string>
#include <vector>

#include "editor/screen/console.h"

namespace screen {

// One KeyEvent a character of text.
std::vector<KeyEvent> Keys(const char* text);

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

// Helpers for reading the model in tests.
std::string ScreenRow(int row);  // 80 characters of a row
std::string ScreenText(int column, int row, int count);
bool IsReversed(int column, int row);

}  // namespace screen
