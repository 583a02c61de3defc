// How the keys of a terminal keyboard arrive as the PC-9801 KeyEvent codes.
#pragma once

#include <cwchar>

#include "editor/screen/text_screen.h"

namespace screen {

// The KeyEvent of one key read from ncurses: isKeyCode tells a KEY_* code from a
// character (a whole one, as terminal_input.h decodes it). Keys without a PC-9801 counterpart come
// as character 0 with a scan code outside ScanDelete..ScanDown, which every screen ignores.
// A character beyond ASCII is stored in the code page (platform/dos/code_page.h): one byte,
// or a DoubleByteKey; RefusedKey when the code page lacks it.
KeyEvent MapTerminalKey(bool isKeyCode, wint_t code);

// What every key without a counterpart gives: character 0, scan code 0.
constexpr KeyEvent UnknownKey = 0;
// A typed character that the code page lacks: the console beeps and gives UnknownKey.
constexpr KeyEvent RefusedKey = ScanKey(0x7F);

}  // namespace screen
