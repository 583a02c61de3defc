// The line field editor. The window shows the text from index W; the cursor stands K
// columns into the window; P = W + K is where typing inserts.
#include "editor/edit_field.h"

#include <cstdio>
#include <cstring>

#include "editor/screen/text_screen.h"

namespace editor {

EditMode editMode = Plain;
char editBuffer[256];

namespace {

constexpr short IndicatorColumn = 70;

// The result of a key that ends the edit as a command in the current mode, or 0 when
// it is no command there. Esc and Enter are handled by the caller.
short CommandResult(unsigned char ch) {
  switch (editMode) {
    case General:
      if (ch >= 16 && ch <= 20) return static_cast<short>(ch - 14);
      return 0;
    case Targets:
      if (ch == 20) return 2;
      if (ch == 9) return 3;
      if (ch == 2) return 4;
      if (ch == 15) return 5;
      return 0;
    case ProductItems:
      return ch == 18 ? 2 : 0;
    default:
      return 0;
  }
}

struct Cursor {
  short column, limitColumn;
  short w, k;
  short P() const { return static_cast<short>(w + k); }
};

void MoveLeft(Cursor& cursor) {
  if (cursor.k > 0)
    --cursor.k;
  else if (cursor.w > 0)
    --cursor.w;
}

// Moves onto the next character; the text scrolls once the cursor is at limitColumn.
void MoveRight(Cursor& cursor, const char* buffer) {
  if (cursor.P() >= static_cast<short>(std::strlen(buffer))) return;
  if (cursor.column + cursor.k < cursor.limitColumn)
    ++cursor.k;
  else
    ++cursor.w;
}

void Insert(char* buffer, short at, char ch) {
  size_t length = std::strlen(buffer);
  std::memmove(buffer + at + 1, buffer + at, length - at + 1);
  buffer[at] = ch;
}

// Removes the character at index at; the bytes behind the text stay zero.
void Remove(char* buffer, short at) {
  size_t length = std::strlen(buffer);
  std::memmove(buffer + at, buffer + at + 1, length - at);
}

void ShowPosition(short position) {
  char indicator[16];
  std::snprintf(indicator, sizeof indicator, "[%03d]", position);
  screen::PutText(IndicatorColumn, 0, indicator);
}

// Carries out a key that does not end the edit.
void EditKey(Cursor& cursor, char* buffer, short end, unsigned char ch, unsigned char sc) {
  short length = static_cast<short>(std::strlen(buffer));
  if (ch >= 0x20 && ch <= 0x7E) {
    if (length >= end) return;
    Insert(buffer, cursor.P(), static_cast<char>(ch));
    ch = 0;
    sc = screen::ScanRight;
  } else if (ch == 8) {
    if (cursor.P() == 0) return;
    Remove(buffer, static_cast<short>(cursor.P() - 1));
    ch = 0;
    sc = screen::ScanLeft;
  } else if (ch == 5) {
    std::memset(buffer + cursor.P(), 0, length - cursor.P());
    return;
  }
  if (ch != 0) return;
  if (sc == screen::ScanDelete) {
    if (cursor.P() < length) Remove(buffer, cursor.P());
  } else if (sc == screen::ScanLeft) {
    MoveLeft(cursor);
  } else if (sc == screen::ScanRight) {
    MoveRight(cursor, buffer);
  }
}

}  // namespace

short EditField(short column, short row, char* buffer, short end, short limitColumn) {
  Cursor cursor{column, limitColumn, 0, 0};
  short result = 0;
  for (;;) {
    ShowPosition(cursor.P());
    screen::PutField(column, row, buffer + cursor.w, limitColumn);
    screen::MarkCell(static_cast<short>(column + cursor.k), row, 1);
    screen::KeyEvent key = screen::ReadKey();
    screen::MarkCell(static_cast<short>(column + cursor.k), row, 0);
    unsigned char ch = key & 0xFF;
    unsigned char sc = key >> 8;

    if (ch == 27) {
      result = 0;
      break;
    }
    if (ch == 13) {
      result = 1;
      break;
    }
    if (short command = CommandResult(ch)) {
      result = command;
      break;
    }
    if (ch == 0 && sc == screen::ScanUp) {
      result = -1;
      break;
    }
    if (ch == 0 && sc == screen::ScanDown) {
      result = 1;
      break;
    }
    EditKey(cursor, buffer, end, ch, sc);
  }
  screen::PutText(IndicatorColumn, 0, "      ");
  return result;
}

}  // namespace editor
