// For tests: inputs made from a seed, the same on every run: bytes that do not pack,
// and C-like source text that packs as source does.
#pragma once

#include <random>
#include <string>

namespace lzh {

inline std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Lines drawn from a small vocabulary of C words, indented by a few blanks.
inline std::string SourceText(size_t size, unsigned seed) {
  const char* words[] = {"int",    "return", "if",     "(",      ")",      "{",  "}",
                         "count",  "name",   "buffer", "=",      "==",     "+",  ";",
                         "static", "void",   "char*",  "for",    "while",  "0",  "1",
                         "sizeof", "struct", "const",  "record", "length", "->", "[i]"};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) {
    text.append(random() % 4 * 2, ' ');
    for (int n = 2 + random() % 8; n > 0; --n) {
      text += words[random() % (sizeof words / sizeof words[0])];
      text += ' ';
    }
    text += "\r\n";
  }
  text.resize(size);
  return text;
}

}  // namespace lzh
