// The texts the launcher gives its window and controls (a project's name and comment, the
// target names) are DOS texts, in the code page (platform/dos/code_page.h); the window
// draws UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace win {

// A DOS text as UTF-8, character by character: a double-byte character of code page 932
// is one character, a byte that begins none or a character without a form in Unicode
// shows as "?". ASCII, line breaks included, stays as it is.
std::string ShownDosText(std::string_view text);

}  // namespace win
