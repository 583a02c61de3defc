#include "platform/dos/dos_name.h"

#include <string.h>

#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"

namespace dos {

namespace {

bool IsShortNameCharacter(char c) {
  // The cast lets bytes from 0x80 up pass where char is signed.
  return static_cast<unsigned char>(c) > ' ' && c != 0x7F && !strchr("\"*+,/:;<=>?[\\]|", c);
}

// One field of the directory entry: text cut to whole characters or padded with blanks to
// width; "*" fills what is left with "?". Trail bytes keep their case.
std::string Field(const std::string& text, size_t width) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t length = CharLength(text, i);
    if (out.size() + length > width) break;
    if (text[i] == '*') {
      out.append(width - out.size(), '?');
      break;
    }
    out += length == 2 ? text.substr(i, 2) : std::string(1, UpperAscii(text[i]));
    i += length;
  }
  out.append(width - out.size(), ' ');
  return out;
}

}  // namespace

std::string EntryForm(const std::string& name) {
  // Splitting at the first dot would leave these two an empty name field.
  if (name == "." || name == "..") return Field(name, 8) + Field("", 3);
  // A dot is never a trail byte: the first 0x2E byte is the first dot.
  size_t dot = name.find('.');
  if (dot == std::string::npos) return Field(name, 8) + Field("", 3);
  size_t end = name.find('.', dot + 1);
  // Without a second dot end is npos, and substr stops at the end of the name.
  return Field(name.substr(0, dot), 8) + Field(name.substr(dot + 1, end - dot - 1), 3);
}

int Fits83(const std::string& name) {
  if (name == "." || name == "..") return 1;
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return 0;
  if (dot != std::string::npos && (extension.empty() || extension.size() > 3)) return 0;
  for (const std::string& part : {base, extension}) {
    for (size_t i = 0; i < part.size(); i += CharLength(part, i)) {
      // The second byte of a double-byte character may be any trail byte ("ソ" ends in
      // 0x5C); a lead byte with no trail behind it is no character.
      if (CharLength(part, i) == 1 && (IsLeadByte(static_cast<unsigned char>(part[i])) ||
                                       !IsShortNameCharacter(part[i]) || part[i] == '.'))
        return 0;
    }
  }
  return 1;
}

int HasWildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos ? 1 : 0;
}

int MatchesWildcard(const std::string& pattern, const std::string& name) {
  std::string want = EntryForm(pattern);
  std::string have = EntryForm(name);
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i] == '?') continue;
    // A byte matches only in the same place of a character: "?A" never finds "ア"
    // (0x83 0x41), whose second byte is no letter.
    size_t field = i < 8 ? 0 : 8;
    std::string_view wantField = std::string_view(want).substr(field, i < 8 ? 8 : 3);
    std::string_view haveField = std::string_view(have).substr(field, i < 8 ? 8 : 3);
    if (want[i] != have[i] ||
        IsTrailByteAt(wantField, i - field) != IsTrailByteAt(haveField, i - field))
      return 0;
  }
  return 1;
}

}  // namespace dos
