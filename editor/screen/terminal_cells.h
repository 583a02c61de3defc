// How a cell of the text memory looks on a terminal.
#pragma once

namespace screen {

// What the terminal can show: every character in a UTF-8 locale, else only ASCII, so
// that no byte is ever sent that is not a whole character of the locale's encoding.
enum class CellCharset { Unicode, Ascii };

// A cell's character code as the character to show: ASCII 0x20..0x7E as itself; in
// Unicode half-width katakana 0xA1..0xDF as U+FF61..U+FF9F and anything else as
// CellPlaceholder; in Ascii anything else as AsciiPlaceholder.
wchar_t CellGlyph(unsigned char code, CellCharset charset);

constexpr wchar_t CellPlaceholder = 0x00B7;  // middle dot: visible, one column wide
constexpr wchar_t AsciiPlaceholder = '?';

}  // namespace screen
