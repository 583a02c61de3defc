// The back end behind the text screen: shows the model and delivers keys.
// The real one is the ncurses terminal (terminal_console.h); tests use ScriptedConsole.
#pragma once

#include <memory>

#include "editor/screen/text_screen.h"

namespace screen {

class Console {
 public:
  virtual ~Console() = default;
  // Shows memory exactly (cells, reverse video, cursor), then waits for one key.
  virtual KeyEvent WaitKey(const TextMemory& memory) = 0;
  // Called after each console control sequence has changed the model's console state
  // (cleared, cursor, function-key line); sequence is the bytes the program printed.
  virtual void ControlSequence(const char* sequence) = 0;
};

// Makes console the one behind ReadKey and the console operations; returns the old one.
std::unique_ptr<Console> InstallConsole(std::unique_ptr<Console> console);

}  // namespace screen
