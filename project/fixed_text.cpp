#include "project/fixed_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos/code_page.h"

namespace project {

int CopyText(char* field, int size, const char* text) {
  if (size <= 0) return text[0] == '\0';
  size_t length = strnlen(text, static_cast<size_t>(size));
  // A text cut at the field's end keeps whole characters: no lead byte without its trail.
  if (length == static_cast<size_t>(size))
    length = dos::WholeCharacters(std::string_view(text, length), length - 1).size();
  std::memmove(field, text, length);
  std::memset(field + length, 0, static_cast<size_t>(size) - length);
  return text[length] == '\0';
}

int FormatText(char* field, int size, const char* format, ...) {
  if (size <= 0) return 0;
  va_list arguments, again;
  va_start(arguments, format);
  va_copy(again, arguments);
  int length = std::vsnprintf(field, static_cast<size_t>(size), format, arguments);
  va_end(arguments);
  if (length < 0 || length < size) {
    if (length < 0) field[0] = '\0';
    va_end(again);
    return length >= 0;
  }
  // Cut: whole characters only, as CopyText keeps them, judged on the whole text.
  std::string whole(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(whole.data(), whole.size(), format, again);
  va_end(again);
  CopyText(field, size, whole.c_str());
  return 0;
}

}  // namespace project
