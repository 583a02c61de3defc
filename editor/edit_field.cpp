// The line field editor. The window shows the text from index W; the cursor stands K
// columns into the window; P = W + K is where typing inserts.
#include "editor/edit_field.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/editor_state.h"
#include "editor/screen/text_screen.h"

namespace editor {

namespace {

constexpr short IndicatorColumn = 70;

// The keys that end an edit as commands, by mode, with their results.
struct CommandKey {
  EditMode mode;
  screen::KeyEvent key;
  short result;
};
constexpr CommandKey commandKeys[] = {
    {EditMode::General, screen::Ctrl('P'), 2}, {EditMode::General, screen::Ctrl('Q'), 3},
    {EditMode::General, screen::Ctrl('R'), 4}, {EditMode::General, screen::Ctrl('S'), 5},
    {EditMode::General, screen::Ctrl('T'), 6}, {EditMode::Targets, screen::Ctrl('T'), 2},
    {EditMode::Targets, screen::KeyTab, 3},    {EditMode::Targets, screen::Ctrl('B'), 4},
    {EditMode::Targets, screen::Ctrl('O'), 5}, {EditMode::ProductItems, screen::Ctrl('R'), 2},
};

// The result of a character that ends the edit as a command in the current mode, or 0
// when it is no command there. Esc and Enter are handled by the caller.
short CommandResult(unsigned char ch) {
  for (const CommandKey& command : commandKeys)
    if (command.mode == editMode && command.key == ch) return command.result;
  return 0;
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

void MoveHome(Cursor& cursor) {
  cursor.w = 0;
  cursor.k = 0;
}

// Behind the last character, the text scrolled as far as cursor right would take it.
void MoveEnd(Cursor& cursor, const char* buffer) {
  short length = static_cast<short>(std::strlen(buffer));
  cursor.k = std::min(length, static_cast<short>(cursor.limitColumn - cursor.column));
  cursor.w = static_cast<short>(length - cursor.k);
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
  } else if (ch == screen::KeyBackspace) {
    if (cursor.P() == 0) return;
    Remove(buffer, static_cast<short>(cursor.P() - 1));
    ch = 0;
    sc = screen::ScanLeft;
  } else if (ch == screen::Ctrl('E')) {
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
  } else if (sc == screen::ScanHomeClear) {
    MoveHome(cursor);
  } else if (sc == screen::ScanEnd) {
    MoveEnd(cursor, buffer);
  }
}

}  // namespace

short EditField(short column, short row, char* buffer, short end, short limitColumn) {
  Cursor cursor{column, limitColumn, 0, 0};
  short result = FieldEscaped;
  for (;;) {
    ShowPosition(cursor.P());
    screen::PutField(column, row, buffer + cursor.w, limitColumn);
    screen::MarkCell(static_cast<short>(column + cursor.k), row, 1);
    screen::KeyEvent key = screen::ReadKey();
    screen::MarkCell(static_cast<short>(column + cursor.k), row, 0);
    unsigned char ch = screen::CharacterOf(key);
    unsigned char sc = screen::ScanOf(key);

    if (ch == screen::KeyEsc) {
      result = FieldEscaped;
      break;
    }
    if (ch == screen::KeyEnter) {
      result = FieldNext;
      break;
    }
    if (short command = CommandResult(ch)) {
      result = command;
      break;
    }
    if (ch == 0 && sc == screen::ScanUp) {
      result = FieldPrevious;
      break;
    }
    if (ch == 0 && sc == screen::ScanDown) {
      result = FieldNext;
      break;
    }
    EditKey(cursor, buffer, end, ch, sc);
  }
  screen::PutText(IndicatorColumn, 0, "      ");
  return result;
}

}  // namespace editor
