#include "editor/screen/terminal_cells.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/dos/code_page.h"

namespace screen {
namespace {

// The row shown for cells holding text from column 0 (blanks behind), as a wide string
// with CoveredCell as '|' and the row's trailing blanks left off.
std::wstring Shown(const std::string& text, CellCharset charset) {
  unsigned char codes[Columns];
  for (int column = 0; column < Columns; ++column)
    codes[column] = column < static_cast<int>(text.size()) ? text[column] : ' ';
  wchar_t shown[Columns];
  ShowRow(codes, charset, shown);
  std::wstring row;
  for (wchar_t c : shown) row += c == CoveredCell ? L'|' : c;
  return row.substr(0, row.find_last_not_of(L' ') + 1);
}

class TerminalCells : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
  void TearDown() override {
    std::setlocale(LC_CTYPE, "C");
    dos::SetCodePage(dos::CodePage::Japan);
  }
};

TEST_F(TerminalCells, RowsOfCodePage932) {
  struct Case {
    const char* name;
    std::string cells;
    std::wstring shown;
  } cases[] = {
      {"ASCII", "A~ z", L"A~ z"},
      {"half-width kana", "\xC3\xDE\xD3", L"\uFF83\uFF9E\uFF93"},
      // サンプル・プログラム: ten wide characters over twenty cells.
      {"katakana",
       "\x83\x54\x83\x93\x83\x76\x83\x8B\x81\x45\x83\x76\x83\x8D\x83\x4F\x83\x89\x83\x80",
       L"\u30B5|\u30F3|\u30D7|\u30EB|\u30FB|\u30D7|\u30ED|\u30B0|\u30E9|\u30E0|"},
      {"trail bytes 0x5C", "\x95\x5C\x83\x5C.C", L"\u8868|\u30BD|.C"},
      {"NEC row 13", "\x87\x40x", L"\u2460 x"},  // a narrow character keeps its two cells
      {"lead byte before a blank", "\x95 A", L"\u00B7 A"},
      {"unassigned pair", "\x85\x40Z", L"\u00B7\u00B7Z"},
      {"control codes", "\x01\x7F\x80\xA0", L"\u00B7\u00B7\u00B7\u00B7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(c.cells, CellCharset::Locale), c.shown);
  }
}

TEST_F(TerminalCells, LeadByteInTheLastColumnHasNoTrail) {
  std::wstring shown = Shown(std::string(79, 'x') + "\x95", CellCharset::Locale);
  ASSERT_EQ(shown.size(), 80u);
  EXPECT_EQ(shown[79], CellPlaceholder);
}

TEST_F(TerminalCells, AsciiShowsOnlyAsciiAndOnePlaceholderAByte) {
  EXPECT_EQ(Shown("A\x95\x5C\xB1", CellCharset::Ascii), L"A???");
  EXPECT_LT(AsciiPlaceholder, 0x7F);
}

TEST_F(TerminalCells, CodePage437HasNoDoubleByteCharacters) {
  dos::SetCodePage(dos::CodePage::UnitedStates);
  EXPECT_EQ(Shown("\x82\x95\x5C", CellCharset::Locale), L"\u00E9\u00F2\\");
}

// In a locale without the middle dot (plain ASCII), the placeholder is the question mark.
TEST_F(TerminalCells, PlaceholderTheLocaleHolds) {
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(Shown("\x95\x5C!", CellCharset::Locale),
            L"?"
            L"?!");
}

}  // namespace
}  // namespace screen
