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
  console_ = console.get();
  screen::InstallConsole(std::move(console));
  ResetEditorState();
}

ScriptedSession::~ScriptedSession() {
  screen::InstallConsole(nullptr);
}

std::string TextOf(const screen::TextMemory& memory, int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += static_cast<char>(memory.characters[(row * screen::Columns + column + i) * 2]);
  return text;
}

std::string RowOf(const screen::TextMemory& memory, int row) {
  return TextOf(memory, 0, row, screen::Columns);
}

std::string MarksOf(const screen::TextMemory& memory, int row) {
  std::string marks;
  for (int column = 0; column < screen::Columns; ++column) {
    unsigned char attribute = memory.attributes[(row * screen::Columns + column) * 2];
    marks += (attribute & screen::ReverseBit) ? '#' : '.';
  }
  return marks;
}

std::string Padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

}  // namespace editor
