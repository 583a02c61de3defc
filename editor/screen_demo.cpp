// A field on a drawn screen, on the real terminal: for trying the terminal back end by
// hand and for its tmux test.
//
//   screen_demo [plain|general|targets|products]
//
// Row 2 holds the field (in the given edit mode, general by default). Each result of
// the field is shown on row 10; Ctrl-R in general mode asks "Read ? <Y/N>" with the
// console's cursor behind it; Esc ends the demo, which then prints the text it held.
// Row 23 shows the code of the last key. With SCREEN_DEMO_DUMP set, every key wait
// writes the screen as it should look (one line a row) and the reversed columns into
// that file, for the test to compare with the terminal.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "editor/edit_field.h"
#include "editor/editor_state.h"
#include "editor/screen/terminal_cells.h"
#include "editor/screen/terminal_console.h"
#include "editor/screen/text_screen.h"
#include "platform/dos/code_page.h"

namespace {

void AppendUtf8(std::string& out, wchar_t c) {
  unsigned int u = static_cast<unsigned int>(c);
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// The model as text: 25 rows, then "reversed" and the reversed cells as row:column.
void DumpModel(const char* path, const screen::TextMemory& memory) {
  std::string text;
  std::string reversed = "reversed";
  for (int row = 0; row < screen::Rows; ++row) {
    unsigned char codes[screen::Columns];
    wchar_t shown[screen::Columns];
    for (int column = 0; column < screen::Columns; ++column)
      codes[column] = memory.characters[(row * screen::Columns + column) * 2];
    screen::ShowRow(codes, screen::CellCharset::Locale, shown);
    for (int column = 0; column < screen::Columns; ++column) {
      int offset = (row * screen::Columns + column) * 2;
      if (shown[column] != screen::CoveredCell) AppendUtf8(text, shown[column]);
      if (memory.attributes[offset] & screen::ReverseBit) {
        char cell[16];
        std::snprintf(cell, sizeof cell, " %d:%d", row, column);
        reversed += cell;
      }
    }
    text += '\n';
  }
  std::string temporary = std::string(path) + ".new";
  if (FILE* file = std::fopen(temporary.c_str(), "w")) {
    std::fputs((text + reversed + "\n").c_str(), file);
    std::fclose(file);
    std::rename(temporary.c_str(), path);  // the test never reads half a dump
  }
}

// Shows the code of the previous key on row 23, dumps the model, then asks the terminal.
class DemoConsole : public screen::Console {
 public:
  explicit DemoConsole(std::unique_ptr<screen::Console> terminal) : terminal(std::move(terminal)) {}
  screen::KeyEvent WaitKey(const screen::TextMemory&) override {
    char line[32];
    std::snprintf(line, sizeof line, "Last key %04X", lastKey);
    screen::PutText(0, 23, line);
    if (const char* path = std::getenv("SCREEN_DEMO_DUMP")) DumpModel(path, screen::textMemory);
    lastKey = terminal->WaitKey(screen::textMemory);
    return lastKey;
  }
  void ControlSequence(const char* sequence) override { terminal->ControlSequence(sequence); }

 private:
  std::unique_ptr<screen::Console> terminal;
  screen::KeyEvent lastKey = 0;
};

editor::EditMode ModeNamed(const char* name) {
  if (std::strcmp(name, "plain") == 0) return editor::EditMode::Plain;
  if (std::strcmp(name, "targets") == 0) return editor::EditMode::Targets;
  if (std::strcmp(name, "products") == 0) return editor::EditMode::ProductItems;
  return editor::EditMode::General;
}

void DrawScreen() {
  screen::BeginFullScreen();
  screen::PutText(0, 0, "Screen demo");
  screen::PutText(0, 2, "Field:");
  screen::PutText(0, 5, "Kana: \xC3\xDE\xD3");       // half-width katakana
  screen::PutText(0, 6, "Other: \x01\x7F\x80\xE0");  // shown as placeholders
  screen::PutText(0, 7, "Kanji: \x95\x5C\x8E\xA6");  // two double-byte characters
  screen::PutText(0, 24, "Esc end   Enter/Up/Down/command keys: result   Ctrl-R: prompt");
  screen::MarkSpan(0, 24, 1, 80);
}

void AskYesNo() {
  screen::PutText(0, 21, "Read ? <Y/N>");
  screen::ShowPromptCursor();
  int answer;
  do {
    answer = screen::ReadKey() & 0xFF;
    if (answer > 0x60) answer -= 0x20;
  } while (answer != 'Y' && answer != 'N');
  screen::HideCursor();
  char line[16];
  std::snprintf(line, sizeof line, "Answer %c", answer);
  screen::PutField(0, 21, line, 79);
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");  // the dump shows what the terminal can
  editor::EditMode mode = ModeNamed(argc > 1 ? argv[1] : "general");
  screen::InstallConsole(std::make_unique<DemoConsole>(screen::MakeTerminalConsole(3)));
  std::printf("Screen demo starting\n");
  DrawScreen();
  std::memset(editor::editBuffer, 0, sizeof editor::editBuffer);
  editor::editMode = mode;
  for (;;) {
    short result = editor::EditField(14, 2, editor::editBuffer, 120, 79);
    char line[32];
    std::snprintf(line, sizeof line, "Result %d", result);
    screen::PutField(0, 10, line, 79);
    if (result == 0) break;
    if (mode == editor::EditMode::General && result == 4) AskYesNo();
  }
  screen::EndFullScreen();
  std::printf("Demo ended with \"%s\"\n", dos::ShownOnHost(editor::editBuffer).c_str());
  return 0;
}
