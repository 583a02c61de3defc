/*
 * Turns one row of code page bytes into the wide characters a terminal can show, keeping every
 * cell in its column. Each cell starts as a placeholder chosen once per row, and is replaced only
 * when its byte or byte pair converts and the locale can show the result. Both checks depend on
 * the current LC_CTYPE, so the locale must be set first.
 */
#include "editor/screen/terminal_cells.h"

#include <climits>
#include <cwchar>

#include "editor/screen/wide_characters.h"
#include "platform/dos/code_page.h"

namespace screen {

namespace {

// The columns character takes on the terminal, 0 when the locale's encoding lacks it.
int ShownWidth(wchar_t character) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  if (std::wcrtomb(bytes, character, &state) == static_cast<size_t>(-1)) return 0;
  int width = wcwidth(character);
  // wcwidth gives -1 for an unprintable character, which counts as not showable.
  return width > 0 ? width : 0;
}

wchar_t Placeholder(CellCharset charset) {
  return charset == CellCharset::Locale && ShownWidth(CellPlaceholder) == 1 ? CellPlaceholder
                                                                            : AsciiPlaceholder;
}

}  // namespace

void ShowRow(const unsigned char codes[Columns], CellCharset charset, wchar_t shown[Columns]) {
  wchar_t placeholder = Placeholder(charset);
  for (int column = 0; column < Columns; ++column) {
    unsigned char code = codes[column];
    shown[column] = placeholder;
    if (code >= 0x20 && code <= 0x7E) {
      shown[column] = code;
      continue;
    }
    if (code < 0x80) continue;
    wchar_t character = 0;
    if (dos::IsLeadByte(code)) {
      // Only the lead byte's cell becomes a placeholder; the next byte is then judged on its own.
      if (column + 1 >= Columns || !dos::IsTrailByte(codes[column + 1])) continue;
      char pair[2] = {static_cast<char>(code), static_cast<char>(codes[column + 1])};
      int width =
          charset == CellCharset::Locale && CodePageToWide(std::string_view(pair, 2), &character)
              ? ShownWidth(character)
              : 0;
      if (width > 0) shown[column] = character;
      // Fills the second cell and skips it: 0x87 0x40 gives U+2460, and at width 1 a blank
      // follows.
      shown[++column] = width == 2 ? CoveredCell : width == 1 ? L' ' : placeholder;
      continue;
    }
    if (charset == CellCharset::Ascii) continue;
    char single = static_cast<char>(code);
    if (CodePageToWide(std::string_view(&single, 1), &character) && ShownWidth(character) == 1)
      shown[column] = character;
  }
}

}  // namespace screen
