// How a row of the text memory looks on a terminal.
#pragma once

#include "editor/screen/text_screen.h"

namespace screen {

// What the terminal can show: in Locale, every character of the code page that the locale's
// encoding holds; in Ascii (the C locale) only ASCII, so that no byte is ever sent that is
// not a whole character of the locale's encoding.
enum class CellCharset { Locale, Ascii };

// Covered: the cell is the right half of the wide character shown in the cell before it.
constexpr wchar_t CoveredCell = 0;
constexpr wchar_t CellPlaceholder = 0x00B7;  // middle dot: visible, one column wide
constexpr wchar_t AsciiPlaceholder = '?';

// The characters to show for one row's character codes (the first byte of each of its
// Columns cells), one a cell. ASCII 0x20..0x7E shows as itself. In Locale, a byte of the
// code page shows as its character (half-width katakana 0xA1..0xDF as U+FF61..U+FF9F), and
// under code page 932 a lead byte with a trail byte in the next cell as one character over
// both cells: a wide one in the first and CoveredCell in the second, or a narrow one with a
// blank behind it, so that every cell keeps its column. Anything else (control codes, a
// lead byte without its trail, a character the locale lacks) shows as placeholders, one a
// byte: CellPlaceholder when the locale holds it, else AsciiPlaceholder, which is all that
// Ascii shows of anything else. Reads the locale's LC_CTYPE.
void ShowRow(const unsigned char codes[Columns], CellCharset charset, wchar_t shown[Columns]);

}  // namespace screen
