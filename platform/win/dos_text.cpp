#include "platform/win/dos_text.h"

#include <iconv.h>

#include "platform/dos/code_page.h"

namespace win {

namespace {

// The UTF-8 of one character of the code page, or "?" when it has none.
std::string CharacterAsUtf8(std::string_view character) {
  static dos::CodePage openFor = dos::ActiveCodePage();
  static iconv_t converter = reinterpret_cast<iconv_t>(-1);
  static bool opened = false;
  if (!opened || openFor != dos::ActiveCodePage()) {
    if (opened && converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
    openFor = dos::ActiveCodePage();
    converter = iconv_open("UTF-8", openFor == dos::CodePage::Japan ? "CP932" : "CP437");
    opened = true;
  }
  if (converter == reinterpret_cast<iconv_t>(-1)) return "?";
  char out[8];
  char* in = const_cast<char*>(character.data());
  size_t inLeft = character.size();
  char* put = out;
  size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &in, &inLeft, &put, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
      put == out)
    return "?";
  std::string utf8(out, static_cast<size_t>(put - out));
  // A control code has no picture; C1 controls are what CP437's iconv makes of nothing.
  unsigned char first = static_cast<unsigned char>(utf8[0]);
  if (first < 0x20 || first == 0x7F ||
      (first == 0xC2 && static_cast<unsigned char>(utf8[1]) < 0xA0))
    return "?";
  return utf8;
}

}  // namespace

std::string ShownDosText(std::string_view text) {
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    size_t length = dos::CharLength(text, at);
    std::string_view character = text.substr(at, length);
    unsigned char first = static_cast<unsigned char>(character[0]);
    if (length == 1 && first < 0x80)  // ASCII, line breaks too
      shown += character;
    else
      shown += CharacterAsUtf8(character);
    at += length;
  }
  return shown;
}

}  // namespace win
