/*
 * Picks a cell's glyph by testing code ranges in order; in Unicode 0xB1, for example, gives
 * U+FF71.
 */
#include "editor/screen/terminal_cells.h"

namespace screen {

wchar_t CellGlyph(unsigned char code, CellCharset charset) {
  if (code >= 0x20 && code <= 0x7E) return code;
  if (charset == CellCharset::Ascii) return AsciiPlaceholder;
  if (code >= 0xA1 && code <= 0xDF) return static_cast<wchar_t>(0xFF61 + (code - 0xA1));
  return CellPlaceholder;
}

}  // namespace screen
