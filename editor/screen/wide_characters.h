// The characters of the DOS code page (platform/dos/code_page.h) as wide characters, for the
// terminal back end: what a cell's bytes show as, and what a typed character is stored as.
#pragma once

#include <string>
#include <string_view>

namespace screen {

// The wide character of one code page character (one byte, or a lead and a trail byte).
// false when the bytes are no character of the code page in force.
bool CodePageToWide(std::string_view bytes, wchar_t* character);

// The code page bytes of a character (one, or two under 932). false when the code page lacks
// it, or when its bytes would show as another character (U+00A5 would be stored as 0x5C,
// the backslash): a typed character is stored only as what it shows again.
bool WideToCodePage(wchar_t character, std::string* bytes);

}  // namespace screen
