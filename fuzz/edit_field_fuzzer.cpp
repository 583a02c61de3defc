// Fuzz target: EditField in every mode, on any field geometry and starting text, with
// any keys. A plain model of the field editor, written from its description, runs
// beside it; at every key wait the screen must show the model: the position indicator,
// the window of the text from W, blanks behind it, and exactly one reversed cell, the
// cursor, inside the field. The buffer always holds the model's text with zeros behind
// it, and the result is the one of the key that ended the edit. Texts and keys hold
// double-byte characters of code page 932 (a key: lead byte, then trail byte as its scan
// code): the window and the cursor stand only on a character's first byte.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>

#include "editor/edit_field.h"
#include "editor/editor_state.h"
#include "editor/screen/console.h"
#include "editor/screen/text_screen.h"
#include "fuzz/fuzz_support.h"
#include "platform/dos/code_page.h"

namespace {

using screen::Columns;
using screen::KeyEvent;
using screen::TextMemory;

struct Model {
  std::string text;
  int column, row, end, limit;
  editor::EditMode mode;
  int w = 0, k = 0;
  int P() const { return w + k; }
};

// The result of a key that ends the edit, or 9 when it does not.
constexpr int NotEnding = 9;
int EndingResult(const Model& m, unsigned char ch, unsigned char sc) {
  if (ch == 27) return 0;
  if (ch == 13) return 1;
  if (m.mode == editor::EditMode::General && ch >= 16 && ch <= 20) return ch - 14;
  if (m.mode == editor::EditMode::Targets) {
    if (ch == 20) return 2;
    if (ch == 9) return 3;
    if (ch == 2) return 4;
    if (ch == 15) return 5;
  }
  if (m.mode == editor::EditMode::ProductItems && ch == 18) return 2;
  if (ch == 0 && sc == screen::ScanUp) return -1;
  if (ch == 0 && sc == screen::ScanDown) return 1;
  return NotEnding;
}

// Bytes of the character at index i: a lead byte of the code page and a trail byte behind
// it are one character; the end of the text counts as one.
int CharAt(const std::string& text, int i) {
  if (i + 1 < static_cast<int>(text.size()) &&
      dos::IsLeadByte(static_cast<unsigned char>(text[i])) &&
      dos::IsTrailByte(static_cast<unsigned char>(text[i + 1])))
    return 2;
  return 1;
}

// Where the character before index at begins.
int StartBefore(const std::string& text, int at) {
  int before = 0;
  for (int i = 0; i < at; i += CharAt(text, i)) before = i;
  return before;
}

// The window scrolls on by whole characters until the cursor stands at most on the limit
// column, and on a character it shows whole, or on the limit column itself.
void ModelFit(Model& m, int p) {
  int span = m.limit - m.column;
  if (p < m.w) m.w = p;
  while (m.w < p && (p - m.w > span || (p - m.w < span && p - m.w + CharAt(m.text, p) > span)))
    m.w += CharAt(m.text, m.w);
  m.k = p - m.w;
}

bool OnCharacterStart(const std::string& text, int at) {
  int i = 0;
  while (i < at) i += CharAt(text, i);
  return i == at;
}

// After a change of the text: a stray lead byte may have taken the byte behind it as its
// trail; the cursor and the window then stand on that character's first byte.
void ModelRealign(Model& m) {
  int p = m.P();
  if (!OnCharacterStart(m.text, p)) --p;
  if (!OnCharacterStart(m.text, m.w)) --m.w;
  ModelFit(m, p);
}

void ModelRight(Model& m) {
  if (m.P() >= static_cast<int>(m.text.size())) return;
  ModelFit(m, m.P() + CharAt(m.text, m.P()));
}

void ModelLeft(Model& m) {
  if (m.P() > 0) ModelFit(m, StartBefore(m.text, m.P()));
}

bool ModelTyped(Model& m, unsigned char ch, unsigned char sc) {
  if (ch < 0x20 || ch == 0x7F) return false;
  std::string bytes(1, static_cast<char>(ch));
  if (dos::IsLeadByte(ch)) {
    if (!dos::IsTrailByte(sc)) return true;  // no character: nothing is typed
    bytes += static_cast<char>(sc);
  }
  if (static_cast<int>(m.text.size() + bytes.size()) > m.end) return true;
  m.text.insert(m.P(), bytes);
  ModelFit(m, m.P() + static_cast<int>(bytes.size()));
  ModelRealign(m);
  return true;
}

void ModelKey(Model& m, unsigned char ch, unsigned char sc) {
  int length = static_cast<int>(m.text.size());
  if (ModelTyped(m, ch, sc)) return;
  if (ch == 8) {
    if (m.P() == 0) return;
    int before = StartBefore(m.text, m.P());
    m.text.erase(before, m.P() - before);
    ModelFit(m, before);
    ModelRealign(m);
  } else if (ch == 5) {
    m.text.resize(m.P());
    ModelRealign(m);
  } else if (ch == 0 && sc == screen::ScanDelete) {
    if (m.P() < length) m.text.erase(m.P(), CharAt(m.text, m.P()));
    ModelRealign(m);
  } else if (ch == 0 && sc == screen::ScanLeft) {
    ModelLeft(m);
  } else if (ch == 0 && sc == screen::ScanRight) {
    ModelRight(m);
  } else if (ch == 0 && sc == screen::ScanHomeClear) {
    m.w = m.k = 0;
  } else if (ch == 0 && sc == screen::ScanEnd) {
    // Where cursor right, pressed from the first character on, stops.
    m.w = m.k = 0;
    while (m.P() < length) ModelRight(m);
  }
}

// The window's cells: the text from W, a double-byte character that does not fit whole
// in the last cell left blank, blanks behind.
std::string ModelWindow(const Model& m, int span) {
  std::string window;
  for (int i = m.w; i < static_cast<int>(m.text.size()) && static_cast<int>(window.size()) < span;
       i += CharAt(m.text, i)) {
    std::string character = m.text.substr(i, CharAt(m.text, i));
    if (static_cast<int>(window.size() + character.size()) > span) character = " ";
    window += character;
  }
  window.resize(span, ' ');
  return window;
}

int ReversedCells(const TextMemory& memory, int* firstCell) {
  int count = 0;
  for (int cell = 0; cell < Columns * screen::Rows; ++cell) {
    if (memory.attributes[cell * 2] & screen::ReverseBit) {
      if (count++ == 0) *firstCell = cell;
    }
  }
  return count;
}

std::string Cells(const TextMemory& memory, int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += static_cast<char>(memory.characters[(row * Columns + column + i) * 2]);
  return text;
}

void RequireBuffer(const Model& m) {
  fuzz::RequireCleanField(editor::editBuffer, sizeof editor::editBuffer, "editBuffer");
  if (m.text != editor::editBuffer) {
    fuzz::Fail("buffer \"%s\", model \"%s\"", fuzz::Printable(editor::editBuffer).c_str(),
               fuzz::Printable(m.text).c_str());
  }
}

// The screen at a key wait, against the model.
void RequireShown(const Model& m, const TextMemory& memory) {
  RequireBuffer(m);
  if (m.w < 0 || m.k < 0 || m.P() > static_cast<int>(m.text.size()) || m.column + m.k > m.limit)
    fuzz::Fail("model cursor out of the field: W %d K %d", m.w, m.k);
  if (!OnCharacterStart(m.text, m.w) || !OnCharacterStart(m.text, m.P()))
    fuzz::Fail("window or cursor inside a character: W %d K %d", m.w, m.k);
  char indicator[16];
  snprintf(indicator, sizeof indicator, "[%03d]", m.P());
  if (Cells(memory, 70, 0, 5) != indicator) {
    fuzz::Fail("indicator \"%s\", expected %s", Cells(memory, 70, 0, 5).c_str(), indicator);
  }
  int last = (m.limit < Columns ? m.limit : Columns) - 1;
  int span = last - m.column + 1;
  std::string window = ModelWindow(m, span);
  if (Cells(memory, m.column, m.row, span) != window) {
    fuzz::Fail("field shows \"%s\", expected \"%s\"",
               fuzz::Printable(Cells(memory, m.column, m.row, span)).c_str(),
               fuzz::Printable(window).c_str());
  }
  int cell = -1;
  int reversed = ReversedCells(memory, &cell);
  int cursor = m.row * Columns + m.column + m.k;
  if (reversed != 1 || cell != cursor) {
    fuzz::Fail("%d reversed cells, first at %d; expected only the cursor cell %d", reversed, cell,
               cursor);
  }
}

struct Session {
  Model model;
  const uint8_t* keys;
  size_t keyCount;
  size_t next = 0;
  int waits = 0;
};
Session* session;

class CheckingConsole : public screen::Console {
 public:
  KeyEvent WaitKey(const TextMemory& memory) override {
    Model& m = session->model;
    RequireShown(m, memory);
    ++session->waits;
    KeyEvent key = 27;  // Esc once the keys are used up
    if (session->next + 1 < session->keyCount) {
      key = static_cast<KeyEvent>(session->keys[session->next] | session->keys[session->next + 1]
                                                                     << 8);
      session->next += 2;
    }
    unsigned char ch = key & 0xFF, sc = key >> 8;
    if (EndingResult(m, ch, sc) == NotEnding) ModelKey(m, ch, sc);
    lastKey = key;
    return key;
  }
  void ControlSequence(const char*) override {}
  KeyEvent lastKey = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

// The input: mode, end, column, limit column, row, the text's length, the text, then
// the keys as pairs of bytes (character code, scan code).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return -1;
  Session s;
  Model& m = s.model;
  m.mode = static_cast<editor::EditMode>(data[0] % 4);
  m.end = 1 + data[1] % 255;
  m.column = data[2] % 79;
  m.limit = m.column + 1 + data[3] % (79 - m.column);
  m.row = 1 + data[4] % 24;
  size_t textLength = data[5] < size - 6 ? data[5] : size - 6;
  m.text.assign(reinterpret_cast<const char*>(data + 6), textLength);
  m.text.resize(strnlen(m.text.c_str(), m.text.size()));
  s.keys = data + 6 + textLength;
  s.keyCount = size - 6 - textLength;
  session = &s;

  auto console = std::make_unique<CheckingConsole>();
  CheckingConsole* shown = console.get();
  screen::InstallConsole(std::move(console));
  screen::BeginFullScreen();
  editor::editMode = m.mode;
  memset(editor::editBuffer, 0, sizeof editor::editBuffer);
  memcpy(editor::editBuffer, m.text.data(), m.text.size());

  short result =
      editor::EditField(static_cast<short>(m.column), static_cast<short>(m.row), editor::editBuffer,
                        static_cast<short>(m.end), static_cast<short>(m.limit));
  unsigned char ch = shown->lastKey & 0xFF, sc = shown->lastKey >> 8;
  int expected = EndingResult(m, ch, sc);
  if (result != expected) fuzz::Fail("EditField returned %d, expected %d", result, expected);
  RequireBuffer(m);
  int cell = -1;
  if (Cells(screen::textMemory, 70, 0, 6) != "      " || ReversedCells(screen::textMemory, &cell))
    fuzz::Fail("the indicator or a reversed cell stayed after the edit");
  screen::InstallConsole(nullptr);
  session = nullptr;
  return 0;
}
