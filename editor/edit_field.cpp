// The line field editor. The window shows the text from index W; the cursor stands K
// columns into the window; P = W + K is where typing inserts.
#include "editor/edit_field.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "editor/editor_state.h"
#include "editor/screen/text_screen.h"
#include "platform/dos/code_page.h"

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
  short Span() const { return static_cast<short>(limitColumn - column); }
};

short Length(const char* buffer) {
  return static_cast<short>(std::strlen(buffer));
}

// Bytes of the character at index at: 2 for a double-byte character of the code page, and
// 1 at the end of the text (the blank behind it).
short CharacterBytes(const char* buffer, short at) {
  std::string_view text(buffer);
  return static_cast<short>(at < static_cast<short>(text.size()) ? dos::CharLength(text, at) : 1);
}

// Where the character before index at begins (at lies on a character's first byte).
short PreviousCharacter(const char* buffer, short at) {
  short before = 0;
  for (short i = 0; i < at; i = static_cast<short>(i + CharacterBytes(buffer, i))) before = i;
  return before;
}

// Scrolls the window on by whole characters until the cursor column is at most limitColumn
// and the character under the cursor shows whole, unless the cursor stands on limitColumn
// (where the character at P is not shown). A single-byte text scrolls only to keep
// the cursor within limitColumn.
void KeepInWindow(Cursor& cursor, const char* buffer) {
  short p = cursor.P();
  while (cursor.w < p && (p - cursor.w > cursor.Span() ||
                          (p - cursor.w < cursor.Span() &&
                           p - cursor.w + CharacterBytes(buffer, p) > cursor.Span())))
    cursor.w = static_cast<short>(cursor.w + CharacterBytes(buffer, cursor.w));
  cursor.k = static_cast<short>(p - cursor.w);
}

// Puts the cursor on index p; the window scrolls back when p lies before it.
void MoveTo(Cursor& cursor, const char* buffer, short p) {
  if (p < cursor.w) cursor.w = p;
  cursor.k = static_cast<short>(p - cursor.w);
  KeepInWindow(cursor, buffer);
}

// A stray lead byte (at the end of the text, or before a byte that cannot follow it) takes
// the byte an edit puts behind it as its trail: the cursor and the window's first column
// then go back to that character's first byte.
void Realign(Cursor& cursor, const char* buffer) {
  std::string_view text(buffer);
  short p = cursor.P();
  if (dos::IsTrailByteAt(text, static_cast<size_t>(p))) --p;
  if (dos::IsTrailByteAt(text, static_cast<size_t>(cursor.w))) --cursor.w;
  MoveTo(cursor, buffer, p);
}

void MoveLeft(Cursor& cursor, const char* buffer) {
  if (cursor.P() > 0) MoveTo(cursor, buffer, PreviousCharacter(buffer, cursor.P()));
}

// Moves onto the next character; the text scrolls once the cursor is at limitColumn.
void MoveRight(Cursor& cursor, const char* buffer) {
  if (cursor.P() >= Length(buffer)) return;
  MoveTo(cursor, buffer, static_cast<short>(cursor.P() + CharacterBytes(buffer, cursor.P())));
}

void MoveHome(Cursor& cursor) {
  cursor.w = 0;
  cursor.k = 0;
}

// Behind the last character, the text scrolled as far as cursor right would take it.
void MoveEnd(Cursor& cursor, const char* buffer) {
  cursor.w = 0;
  MoveTo(cursor, buffer, Length(buffer));
}

void Insert(char* buffer, short at, const char* bytes, short count) {
  size_t length = std::strlen(buffer);
  std::memmove(buffer + at + count, buffer + at, length - at + 1);
  std::memcpy(buffer + at, bytes, static_cast<size_t>(count));
}

// Removes the character at index at; the bytes behind the text stay zero.
void Remove(char* buffer, short at) {
  size_t length = std::strlen(buffer);
  size_t count = static_cast<size_t>(CharacterBytes(buffer, at));
  std::memmove(buffer + at, buffer + at + count, length - at - count + 1);
  std::memset(buffer + length - count, 0, count);
}

void ShowPosition(short position) {
  char indicator[16];
  std::snprintf(indicator, sizeof indicator, "[%03d]", position);
  screen::PutText(IndicatorColumn, 0, indicator);
}

// A character the user types into the text: ASCII from the blank on, and any code of the
// code page above it (half-width katakana, a double-byte character's lead byte). Control
// codes and DEL never are.
bool IsTyped(unsigned char ch) {
  return ch >= 0x20 && ch != 0x7F;
}

// Carries out a key that does not end the edit.
void EditKey(Cursor& cursor, char* buffer, short end, unsigned char ch, unsigned char sc) {
  short length = Length(buffer);
  if (IsTyped(ch)) {
    // A double-byte character comes as one key with its trail byte in the scan code's
    // place; it goes in whole or not at all, so the text never ends in half a character.
    char bytes[2] = {static_cast<char>(ch), static_cast<char>(sc)};
    short count = dos::IsLeadByte(ch) ? 2 : 1;
    if (count == 2 && !dos::IsTrailByte(sc)) return;
    if (length + count > end) return;
    Insert(buffer, cursor.P(), bytes, count);
    MoveTo(cursor, buffer, static_cast<short>(cursor.P() + count));  // as cursor right would
    Realign(cursor, buffer);
  } else if (ch == screen::KeyBackspace) {
    if (cursor.P() == 0) return;
    short before = PreviousCharacter(buffer, cursor.P());
    Remove(buffer, before);
    MoveTo(cursor, buffer, before);
    Realign(cursor, buffer);
  } else if (ch == screen::Ctrl('E')) {
    std::memset(buffer + cursor.P(), 0, length - cursor.P());
    Realign(cursor, buffer);
  }
  if (ch != 0) return;
  if (sc == screen::ScanDelete) {
    if (cursor.P() < length) Remove(buffer, cursor.P());
    Realign(cursor, buffer);
  } else if (sc == screen::ScanLeft) {
    MoveLeft(cursor, buffer);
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
