// For the editor's tests: a scripted keyboard installed for one test, a fresh editor
// state, and readers of the screens that were shown at key waits.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "editor/screen/scripted_console.h"

namespace editor {

// The keys of several pieces of a script, one after the other.
std::vector<screen::KeyEvent> Script(std::initializer_list<std::vector<screen::KeyEvent>> parts);

// Installs a ScriptedConsole with keys and resets the editor's state
// (ResetEditorState); puts a silent console back when it goes.
class ScriptedSession {
 public:
  explicit ScriptedSession(std::vector<screen::KeyEvent> keys);
  ~ScriptedSession();
  ScriptedSession(const ScriptedSession&) = delete;
  ScriptedSession& operator=(const ScriptedSession&) = delete;

  screen::ScriptedConsole& console() { return *console_; }
  // Every key of the script was read and none beyond it.
  bool UsedExactly() const {
    return console_->nextKey == console_->keys.size() && console_->overruns == 0;
  }
  // The screen as shown at the key wait of index (0 for the first key).
  const screen::TextMemory& Shown(size_t index) const { return console_->shownScreens.at(index); }
  // The screen as shown when the last key was read.
  const screen::TextMemory& LastShown() const { return console_->shownScreens.back(); }

 private:
  screen::ScriptedConsole* console_;
};

// The readers of shown screens (scripted_console.h), for the editor's tests.
using screen::MarksOf;
using screen::Padded;
using screen::RowOf;
using screen::TextOf;

}  // namespace editor
