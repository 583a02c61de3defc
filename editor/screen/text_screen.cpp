// The screen operations on the text memory model, and the console behind them.
#include "editor/screen/text_screen.h"

#include <utility>

#include "editor/screen/console.h"
#include "platform/dos/code_page.h"

namespace screen {

namespace {

// Stands in when no console is installed: shows nothing and answers every key wait
// with Esc at once, so a program without a console never blocks.
class NullConsole : public Console {
 public:
  KeyEvent WaitKey(const TextMemory&) override { return KeyEsc; }
  void ControlSequence(const char*) override {}
};

std::unique_ptr<Console>& InstalledConsole() {
  static std::unique_ptr<Console> console = std::make_unique<NullConsole>();
  return console;
}

// Byte offset of a cell in either plane, or -1 outside the 2000 cells. Cells run on in
// row-major order, so column 80 of a row is column 0 of the next.
int CellOffset(int column, int row) {
  int cell = row * Columns + column;
  if (cell < 0 || cell >= Columns * Rows) return -1;
  return cell * 2;
}

void PutCharacter(int column, int row, unsigned char code) {
  int offset = CellOffset(column, row);
  if (offset < 0) return;
  textMemory.characters[offset] = code;
  textMemory.characters[offset + 1] = 0;
}

void SetReverse(int offset, short on) {
  if (on)
    textMemory.attributes[offset] |= ReverseBit;
  else
    textMemory.attributes[offset] &= static_cast<unsigned char>(~ReverseBit);
}

constexpr TextMemory ClearedMemory(bool cursorShown, bool functionKeyLine) {
  TextMemory memory{};
  for (int i = 0; i < PlaneBytes; i += 2) {
    memory.characters[i] = ' ';
    memory.attributes[i] = NormalAttribute;
  }
  memory.cursorShown = cursorShown;
  memory.functionKeyLine = functionKeyLine;
  return memory;
}

// Clears both planes as the console's clear does; the cursor goes home.
void ClearScreen() {
  bool cursorShown = textMemory.cursorShown;
  bool functionKeyLine = textMemory.functionKeyLine;
  textMemory = ClearedMemory(cursorShown, functionKeyLine);
}

}  // namespace

TextMemory textMemory = ClearedMemory(true, true);

std::unique_ptr<Console> InstallConsole(std::unique_ptr<Console> console) {
  if (!console) console = std::make_unique<NullConsole>();
  return std::exchange(InstalledConsole(), std::move(console));
}

void PutText(short column, short row, const char* text) {
  int cell = row * Columns + column;
  for (int i = 0; text[i] != '\0'; ++i)
    PutCharacter(cell + i, 0, static_cast<unsigned char>(text[i]));
}

void PutField(short column, short row, const char* text, short limitColumn) {
  bool ended = false;
  bool trail = false;  // text[i] is the second byte of a double-byte character
  for (int i = 0; i < Columns; ++i) {
    int target = column + i;
    if (target > Columns - 1 || target >= limitColumn) break;
    if (!ended && text[i] == '\0') ended = true;  // never read past the terminator
    unsigned char code = ended ? ' ' : static_cast<unsigned char>(text[i]);
    bool lead = !ended && !trail && dos::IsLeadByte(code) &&
                dos::IsTrailByte(static_cast<unsigned char>(text[i + 1]));
    // A double-byte character whose trail byte would fall outside the span is not cut in
    // half: its place stays blank.
    bool lastCell = target + 1 > Columns - 1 || target + 1 >= limitColumn;
    if (lead && lastCell) code = ' ';
    trail = lead;
    PutCharacter(target, row, code);
  }
}

void MarkCell(short column, short row, short on) {
  int offset = CellOffset(column, row);
  if (offset >= 0) SetReverse(offset, on);
}

void MarkSpan(short column, short row, short on, short count) {
  int first = row * Columns + column;
  for (int i = 0; i < count; ++i) {
    int offset = CellOffset(first + i, 0);
    if (offset < 0) continue;
    SetReverse(offset, on);
    textMemory.attributes[offset + 1] = 0;
  }
}

KeyEvent ReadKey() {
  return InstalledConsole()->WaitKey(textMemory);
}

void BeginFullScreen() {
  textMemory.cursorShown = false;
  textMemory.functionKeyLine = false;
  ClearScreen();
  InstalledConsole()->ControlSequence("\x1b[>5h\x1b[>1h\x1b*");
}

void EndFullScreen() {
  textMemory.cursorShown = true;
  textMemory.functionKeyLine = true;
  ClearScreen();
  InstalledConsole()->ControlSequence("\x1b[>5l\x1b[>1l\x1b*");
}

void ShowPromptCursor() {
  textMemory.cursorShown = true;
  textMemory.cursorColumn = 12;
  textMemory.cursorRow = 21;
  InstalledConsole()->ControlSequence("\x1b[>5l\x1b[22;13H");
}

void HideCursor() {
  textMemory.cursorShown = false;
  InstalledConsole()->ControlSequence("\x1b[>5h");
}

}  // namespace screen
