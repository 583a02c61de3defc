// Case as MS-DOS knows it: only A to Z have a second case; every other byte, the 8-bit
// ones (kana) among them, is its own upper and lower case.
#pragma once

#include <string_view>

namespace dos {

// c with a to z made A to Z; every other byte unchanged.
constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// true for A to Z and a to z.
constexpr bool IsAsciiLetter(char c) {
  return UpperAscii(c) >= 'A' && UpperAscii(c) <= 'Z';
}

// true when a and b are equal but for the case of A to Z.
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// true when text begins with prefix but for the case of A to Z.
constexpr bool StartsIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// true when text ends with tail but for the case of A to Z.
constexpr bool EndsIgnoringCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() &&
         SameIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

}  // namespace dos
