#include "project/fixed_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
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
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(field, static_cast<size_t>(size), format, arguments);
  va_end(arguments);
  if (length < 0) {
    field[0] = '\0';
    return 0;
  }
  return length < size;
}

}  // namespace project
