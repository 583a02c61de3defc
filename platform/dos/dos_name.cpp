/*
 * Checks and compares file names by the fixed fields of a directory entry. Matching lays out both
 * pattern and name with EntryForm and then compares them position by position, so no backtracking
 * is needed.
 */
#include "platform/dos/dos_name.h"

#include <string.h>

#include "platform/dos/ascii_case.h"

namespace dos {

namespace {

bool IsShortNameCharacter(char c) {
  // The cast lets bytes from 0x80 up pass where char is signed.
  return static_cast<unsigned char>(c) > ' ' && c != 0x7F && !strchr("\"*+,/:;<=>?[\\]|", c);
}

// One field of the directory entry: text cut or padded with blanks to width; "*" fills
// what is left with "?".
std::string Field(const std::string& text, size_t width) {
  std::string out;
  for (char c : text) {
    if (out.size() == width) break;
    if (c == '*') {
      out.append(width - out.size(), '?');
      break;
    }
    out += UpperAscii(c);
  }
  out.append(width - out.size(), ' ');
  return out;
}

}  // namespace

std::string EntryForm(const std::string& name) {
  // Splitting at the first dot would leave these two an empty name field.
  if (name == "." || name == "..") return Field(name, 8) + Field("", 3);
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
  for (char c : base + extension) {
    // Catches a second dot: "A.B.C" has the extension "B.C", whose length of 3 passes the check
    // above.
    if (!IsShortNameCharacter(c) || c == '.') return 0;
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
    // "?" also accepts a padding blank, so "A?.TXT" matches "A.TXT".
    if (want[i] != '?' && want[i] != have[i]) return 0;
  }
  return 1;
}

}  // namespace dos
