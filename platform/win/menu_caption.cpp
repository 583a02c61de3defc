/*
 * Turns the raw bytes of a menu caption into display text in one left-to-right pass, handing
 * katakana bytes to a small UTF-8 encoder.
 */
#include "platform/win/menu_caption.h"

#include <cstdlib>

namespace win {

std::string KanaText(unsigned char byte) {
  // 0xB4 gives 0xFF61 + 0x13 = U+FF74, which the three lines below encode as EF BD B4.
  unsigned code = 0xFF61 + (byte - 0xA1);
  std::string text;
  text += static_cast<char>(0xE0 | (code >> 12));
  text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  text += static_cast<char>(0x80 | (code & 0x3F));
  return text;
}

MenuCaption ReadMenuCaption(const char* caption, bool kana) {
  MenuCaption label;
  for (const char* c = caption; *c; ++c) {
    unsigned char byte = static_cast<unsigned char>(*c);
    // Testing left to right stops at the terminator, so a caption cut short is not read past its
    // end.
    if (byte == 0x1E && c[1] && c[2] == 0x1F && c[3]) {
      unsigned char katakana = static_cast<unsigned char>(c[3]);
      bool isKana = katakana >= 0xA1 && katakana <= 0xDF;
      label.text += "&" + (kana && isKana ? KanaText(katakana) : std::string(1, c[1]));
      label.mnemonic = c[1];
      c += 3;
    } else if (byte == '\t') {
      if (c[1] == 'F' && std::atoi(c + 2) >= 1) label.functionKey = std::atoi(c + 2);
      break;
    } else if (byte == '&') {
      label.text += "&&";
    } else if (byte >= 0x20 && byte < 0x7F) {
      label.text += static_cast<char>(byte);
    }
  }
  return label;
}

}  // namespace win
