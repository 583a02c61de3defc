// Case as MS-DOS knows it: only A to Z have a second case; every other byte, the 8-bit
// ones (kana) among them, is its own upper and lower case, and so is the second byte of a
// double-byte character, whatever its value: "ツ" (0x83 0x63) never becomes 0x83 0x43.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/code_page.h"

namespace dos {

// c with a to z made A to Z; every other byte unchanged. For a byte known to be a character
// of its own (a drive letter, an answer key); a text goes through UpperCase.
constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// true for A to Z and a to z.
constexpr bool IsAsciiLetter(char c) {
  return UpperAscii(c) >= 'A' && UpperAscii(c) <= 'Z';
}

// text in the code page in force with a to z made A to Z, trail bytes unchanged.
inline std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (size_t i = 0; i < upper.size();) {
    size_t length = CharLength(upper, i);
    if (length == 1) upper[i] = UpperAscii(upper[i]);
    i += length;
  }
  return upper;
}

// true when a and b are equal but for the case of A to Z.
inline bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size();) {
    size_t length = CharLength(a, i);
    if (length == 2 ? a.substr(i, 2) != b.substr(i, 2) : UpperAscii(a[i]) != UpperAscii(b[i]))
      return false;
    i += length;
  }
  return true;
}

// true when text begins with prefix but for the case of A to Z, and the prefix ends on a
// whole character of text.
inline bool StartsIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameIgnoringCase(text.substr(0, prefix.size()), prefix) &&
         (prefix.size() == text.size() || !IsTrailByteAt(text, prefix.size()));
}

// true when text ends with tail but for the case of A to Z, and tail begins on a whole
// character of text.
inline bool EndsIgnoringCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && !IsTrailByteAt(text, text.size() - tail.size()) &&
         SameIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

// true when host names a and b (in the locale's encoding, in which a byte below 0x80 is
// always a character of its own, as in UTF-8) are equal but for the case of A to Z.
constexpr bool SameHostNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// true when host name text ends with tail but for the case of A to Z (a host name's rule:
// in UTF-8 the "." of "ト.BAT" is never a trail byte).
constexpr bool HostNameEndsIgnoringCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() &&
         SameHostNameIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

}  // namespace dos
