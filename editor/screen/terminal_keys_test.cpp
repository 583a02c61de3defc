/*
 * Checks MapTerminalKey with tables of key codes and characters, then with a sweep over the whole
 * range of ncurses key codes. The last test depends on the process-wide code page, which it
 * switches for each case and leaves on Japan.
 */
#include "editor/screen/terminal_keys.h"

#include <gtest/gtest.h>

#include "editor/screen/curses_wide.h"
#include "platform/dos/code_page.h"

namespace screen {
namespace {

// The expected values are plain numbers, so a changed scan constant shows up here. 0x3A00 is scan
// code 0x3A with character 0; F20 gives 0 because the key table stops at F10.
TEST(TerminalKeys, MapToTheKeyboardCodes) {
  struct Case {
    const char* name;
    bool isKeyCode;
    wint_t code;
    KeyEvent expected;
  } cases[] = {
      {"up", true, KEY_UP, 0x3A00},
      {"left", true, KEY_LEFT, 0x3B00},
      {"right", true, KEY_RIGHT, 0x3C00},
      {"down", true, KEY_DOWN, 0x3D00},
      {"delete", true, KEY_DC, 0x3900},
      {"backspace key", true, KEY_BACKSPACE, 8},
      {"^H", false, 8, 8},
      {"DEL byte", false, 0x7F, 8},
      {"keypad enter", true, KEY_ENTER, 13},
      {"return", false, 13, 13},
      {"esc", false, 27, 27},
      {"tab", false, 9, 9},
      {"ctrl-a", false, 1, 1},
      {"ctrl-c", false, 3, 3},
      {"ctrl-q", false, 17, 17},
      {"ctrl-s", false, 19, 19},
      {"ctrl-z", false, 26, 26},
      {"ctrl-j", false, 10, 10},
      {"blank", false, ' ', ' '},
      {"tilde", false, '~', '~'},
      {"home", true, KEY_HOME, 0x3E00},
      {"end", true, KEY_END, 0x5F00},
      {"f1", true, KEY_F(1), 0x6200},
      {"f20", true, KEY_F(20), 0},
      {"mouse", true, KEY_MOUSE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MapTerminalKey(c.isKeyCode, c.code), c.expected);
  }
}

TEST(TerminalKeys, KeysWithoutACounterpartAreNoCursorKey) {
  for (int code = KEY_MIN; code <= KEY_MAX; ++code) {
    KeyEvent key = MapTerminalKey(true, code);
    // A key with a character, such as KEY_BACKSPACE with 8, is skipped: the screens look at the
    // scan code only when the character is 0.
    if ((key & 0xFF) != 0) continue;
    bool cursorKey = code == KEY_UP || code == KEY_DOWN || code == KEY_LEFT || code == KEY_RIGHT ||
                     code == KEY_DC;
    int scan = key >> 8;
    // This holds both ways: the five keys must fall in 0x39 to 0x3D and the others outside, where
    // Insert (0x38) and Home (0x3E) are the nearest neighbours.
    EXPECT_EQ(scan >= 0x39 && scan <= 0x3D, cursorKey) << "key code " << code;
  }
}

// Characters beyond ASCII are stored in the code page: one byte, a lead byte with its
// trail, or refused when the code page lacks them or would store them as another.
TEST(TerminalKeys, CharactersBeyondAsciiInTheCodePage) {
  struct Case {
    const char* name;
    dos::CodePage codePage;
    wint_t code;
    KeyEvent expected;
  } cases[] = {
      {"half-width kana", dos::CodePage::Japan, 0xFF71, 0xB1},
      {"kanji with trail 0x5C", dos::CodePage::Japan, 0x8868, DoubleByteKey(0x95, 0x5C)},
      {"katakana so", dos::CodePage::Japan, 0x30BD, DoubleByteKey(0x83, 0x5C)},
      {"NEC row 13", dos::CodePage::Japan, 0x2460, DoubleByteKey(0x87, 0x40)},
      {"e acute lacking", dos::CodePage::Japan, 0xE9, RefusedKey},
      {"yen would be a backslash", dos::CodePage::Japan, 0xA5, RefusedKey},
      {"C1 control", dos::CodePage::Japan, 0x85, RefusedKey},
      {"e acute in 437", dos::CodePage::UnitedStates, 0xE9, 0x82},
      {"kana lacking in 437", dos::CodePage::UnitedStates, 0xFF71, RefusedKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The page must be set before the call: U+00E9 is refused under Japan but is 0x82 under 437.
    dos::SetCodePage(c.codePage);
    EXPECT_EQ(MapTerminalKey(false, c.code), c.expected);
  }
  // The last case leaves 437 set, under which tests that expect kana would fail.
  dos::SetCodePage(dos::CodePage::Japan);
}

}  // namespace
}  // namespace screen
