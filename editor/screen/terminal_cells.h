// How a cell of the text memory looks on a Unicode terminal.
#pragma once

namespace screen {

// A cell's character code as the character to show: ASCII 0x20..0x7E as itself,
// half-width katakana 0xA1..0xDF as U+FF61..U+FF9F, anything else as CellPlaceholder.
wchar_t CellGlyph(unsigned char code);

constexpr wchar_t CellPlaceholder = 0x00B7;  // middle dot: visible, one column wide

}  // namespace screen
