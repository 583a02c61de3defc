#include "editor/screen/terminal_cells.h"

#include <gtest/gtest.h>

namespace screen {
namespace {

TEST(TerminalCells, GlyphOfEachCharacterCode) {
  struct Case {
    unsigned char code;
    wchar_t unicode;
    wchar_t ascii;
  } cases[] = {
      {' ', L' ', L' '},
      {'A', L'A', L'A'},
      {'~', L'~', L'~'},
      {0xA1, 0xFF61, AsciiPlaceholder},
      {0xB1, 0xFF71, AsciiPlaceholder},
      {0xDF, 0xFF9F, AsciiPlaceholder},
      {0x00, CellPlaceholder, AsciiPlaceholder},
      {0x1F, CellPlaceholder, AsciiPlaceholder},
      {0x7F, CellPlaceholder, AsciiPlaceholder},
      {0x80, CellPlaceholder, AsciiPlaceholder},
      {0xA0, CellPlaceholder, AsciiPlaceholder},
      {0xE0, CellPlaceholder, AsciiPlaceholder},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellGlyph(c.code, CellCharset::Unicode), c.unicode) << "code " << int(c.code);
    EXPECT_EQ(CellGlyph(c.code, CellCharset::Ascii), c.ascii) << "code " << int(c.code);
  }
  EXPECT_LT(AsciiPlaceholder, 0x7F);
}

}  // namespace
}  // namespace screen
