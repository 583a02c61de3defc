/*
 * Joins key scripts and ties a scripted console to an object's lifetime: construction installs it
 * and resets the editor's state, destruction replaces it.
 */
#include "editor/editor_test_support.h"

#include <cstring>
#include <memory>

#include "editor/editor_state.h"

namespace editor {

std::vector<screen::KeyEvent> Script(std::initializer_list<std::vector<screen::KeyEvent>> parts) {
  std::vector<screen::KeyEvent> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

ScriptedSession::ScriptedSession(std::vector<screen::KeyEvent> keys) {
  auto console = std::make_unique<screen::ScriptedConsole>(std::move(keys));
  // Taken before the move, which hands over ownership and leaves the local pointer null.
  console_ = console.get();
  screen::InstallConsole(std::move(console));
  ResetEditorState();
}

ScriptedSession::~ScriptedSession() {
  screen::InstallConsole(nullptr);
}

}  // namespace editor
