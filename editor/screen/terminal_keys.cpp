// The key table of the terminal keyboard.
#include "editor/screen/terminal_keys.h"

#include "editor/screen/curses_wide.h"

namespace screen {

namespace {

constexpr KeyEvent Scan(unsigned char scanCode) {
  return static_cast<KeyEvent>(scanCode << 8);
}

struct KeyCodeEntry {
  int keyCode;  // a KEY_* value of ncurses
  KeyEvent event;
};

// Keys that have a scan code of their own on the PC-9801 keyboard, or a character.
const KeyCodeEntry keyCodes[] = {
    {KEY_UP, Scan(ScanUp)},
    {KEY_LEFT, Scan(ScanLeft)},
    {KEY_RIGHT, Scan(ScanRight)},
    {KEY_DOWN, Scan(ScanDown)},
    {KEY_DC, Scan(ScanDelete)},
    {KEY_BACKSPACE, 8},
    {KEY_ENTER, 13},
    {KEY_IC, Scan(0x38)},
    {KEY_HOME, Scan(0x3E)},
    {KEY_NPAGE, Scan(0x36)},
    {KEY_PPAGE, Scan(0x37)},
    {KEY_HELP, Scan(0x3F)},
    {KEY_F(1), Scan(0x62)},
    {KEY_F(2), Scan(0x63)},
    {KEY_F(3), Scan(0x64)},
    {KEY_F(4), Scan(0x65)},
    {KEY_F(5), Scan(0x66)},
    {KEY_F(6), Scan(0x67)},
    {KEY_F(7), Scan(0x68)},
    {KEY_F(8), Scan(0x69)},
    {KEY_F(9), Scan(0x6A)},
    {KEY_F(10), Scan(0x6B)},
};

// Characters that a terminal sends differently from the PC-9801 keyboard.
struct CharacterEntry {
  wint_t character;
  KeyEvent event;
};
const CharacterEntry characters[] = {
    {0x7F, 8},  // most terminals send DEL for the Backspace key
};

constexpr wint_t FirstKana = 0xFF61, LastKana = 0xFF9F;  // half-width katakana

}  // namespace

KeyEvent MapTerminalKey(bool isKeyCode, wint_t code) {
  if (isKeyCode) {
    for (const KeyCodeEntry& entry : keyCodes)
      if (static_cast<wint_t>(entry.keyCode) == code) return entry.event;
    return UnknownKey;
  }
  for (const CharacterEntry& entry : characters)
    if (entry.character == code) return entry.event;
  if (code < 0x7F) return static_cast<KeyEvent>(code);  // control codes and ASCII
  if (code >= FirstKana && code <= LastKana)
    return static_cast<KeyEvent>(0xA1 + (code - FirstKana));
  return UnknownKey;
}

}  // namespace screen
