// A menu caption as the window shows it: the bytes of the menu resource, with their
// mnemonic group "(", 0x1E, a Latin letter, 0x1F, a half-width katakana byte, ")".
#pragma once

#include <string>

namespace win {

struct MenuCaption {
  std::string text;      // UTF-8, "&" before the mnemonic (the Latin letter or the katakana)
  int functionKey = 0;   // 1 for a caption ending in a tab and "F1": the key shown beside it
  char mnemonic = '\0';  // the Latin letter of the group
};

// "Edit Project(\x1e" "E\x1f\xb4)" reads as "Edit Project(&E)", or with kana as
// "Edit Project(&ｴ)" (the katakana of code page 932 in UTF-8, underlined as the
// mnemonic is; Alt and the Latin letter still open the pop-up). A "&" of the text
// is doubled; other bytes outside printable ASCII are left out.
MenuCaption ReadMenuCaption(const char* caption, bool kana);

// The UTF-8 form of a half-width katakana byte of code page 932 (0xA1 to 0xDF).
std::string KanaText(unsigned char byte);

}  // namespace win
