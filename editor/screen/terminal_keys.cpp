// The key table of the terminal keyboard.
#include "editor/screen/terminal_keys.h"

#include <string>

#include "editor/screen/curses_wide.h"
#include "editor/screen/wide_characters.h"

namespace screen {

namespace {

struct KeyCodeEntry {
  int keyCode;  // a KEY_* value of ncurses
  KeyEvent event;
};

// Keys that have a scan code of their own on the PC-9801 keyboard, or a character.
const KeyCodeEntry keyCodes[] = {
    {KEY_UP, KeyUp},
    {KEY_LEFT, KeyLeft},
    {KEY_RIGHT, KeyRight},
    {KEY_DOWN, KeyDown},
    {KEY_DC, KeyDelete},
    {KEY_BACKSPACE, KeyBackspace},
    {KEY_ENTER, KeyEnter},
    {KEY_IC, ScanKey(ScanInsert)},
    {KEY_HOME, KeyHome},
    {KEY_END, KeyEnd},
    {KEY_NPAGE, ScanKey(ScanRollUp)},
    {KEY_PPAGE, ScanKey(ScanRollDown)},
    {KEY_HELP, ScanKey(ScanHelp)},
    {KEY_F(1), ScanKey(ScanF1)},
    {KEY_F(2), ScanKey(ScanF1 + 1)},
    {KEY_F(3), ScanKey(ScanF1 + 2)},
    {KEY_F(4), ScanKey(ScanF1 + 3)},
    {KEY_F(5), ScanKey(ScanF1 + 4)},
    {KEY_F(6), ScanKey(ScanF1 + 5)},
    {KEY_F(7), ScanKey(ScanF1 + 6)},
    {KEY_F(8), ScanKey(ScanF1 + 7)},
    {KEY_F(9), ScanKey(ScanF1 + 8)},
    {KEY_F(10), ScanKey(ScanF1 + 9)},
};

// Characters that a terminal sends differently from the PC-9801 keyboard.
struct CharacterEntry {
  wint_t character;
  KeyEvent event;
};
const CharacterEntry characters[] = {
    {0x7F, KeyBackspace},  // most terminals send DEL for the Backspace key
};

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
  std::string bytes;
  if (code < 0xA0 || !WideToCodePage(static_cast<wchar_t>(code), &bytes)) return RefusedKey;
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 1) return lead < 0x80 ? RefusedKey : static_cast<KeyEvent>(lead);
  return DoubleByteKey(lead, static_cast<unsigned char>(bytes[1]));
}

}  // namespace screen
