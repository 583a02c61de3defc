/*
 * Converts single characters between the DOS code page and wchar_t with iconv. Both directions
 * share one static pair of descriptors, reopened when the active code page changes, and one helper
 * that accepts only complete conversions. WideToCodePage also sends its result back through
 * CodePageToWide and refuses a character that does not survive the round trip.
 */
#include "editor/screen/wide_characters.h"

#include <iconv.h>

#include "platform/dos/code_page.h"

namespace screen {

namespace {

// One converter each way for the code page in force, opened when first needed and again
// when the code page changes (tests change it).
struct Converters {
  dos::CodePage codePage;
  iconv_t toWide = reinterpret_cast<iconv_t>(-1);
  iconv_t fromWide = reinterpret_cast<iconv_t>(-1);
};

const char* EncodingName(dos::CodePage codePage) {
  return codePage == dos::CodePage::Japan ? "CP932" : "CP437";
}

Converters& ConvertersInForce() {
  static Converters converters{dos::ActiveCodePage()};
  static bool opened = false;
  dos::CodePage codePage = dos::ActiveCodePage();
  if (!opened || converters.codePage != codePage) {
    if (opened) {
      if (converters.toWide != reinterpret_cast<iconv_t>(-1)) iconv_close(converters.toWide);
      if (converters.fromWide != reinterpret_cast<iconv_t>(-1)) iconv_close(converters.fromWide);
    }
    converters.codePage = codePage;
    converters.toWide = iconv_open("WCHAR_T", EncodingName(codePage));
    converters.fromWide = iconv_open(EncodingName(codePage), "WCHAR_T");
    // Set even when an iconv_open failed: the -1 stays, Convert returns false on it, and no new
    // open is tried until the code page changes.
    opened = true;
  }
  return converters;
}

// Converts in whole through converter; false when any of in is left or no output came.
bool Convert(iconv_t converter, const char* in, size_t inLength, char* out, size_t* outLength) {
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
  char* from = const_cast<char*>(in);
  char* to = out;
  size_t left = *outLength;
  if (iconv(converter, &from, &inLength, &to, &left) == static_cast<size_t>(-1) || inLength != 0)
    return false;
  // Without input, iconv writes out what it still holds back for a stateful encoding, so the
  // length below includes it.
  if (iconv(converter, nullptr, nullptr, &to, &left) == static_cast<size_t>(-1)) return false;
  *outLength = static_cast<size_t>(to - out);
  return *outLength > 0;
}

}  // namespace

bool CodePageToWide(std::string_view bytes, wchar_t* character) {
  // Room for two, so that two characters convert and the length check then refuses them: "AB"
  // fills both elements, not one. A third makes iconv itself fail for lack of space.
  wchar_t wide[2];
  size_t length = sizeof wide;
  if (bytes.empty() ||
      !Convert(ConvertersInForce().toWide, bytes.data(), bytes.size(),
               reinterpret_cast<char*>(wide), &length) ||
      length != sizeof(wchar_t))
    return false;
  *character = wide[0];
  return true;
}

bool WideToCodePage(wchar_t character, std::string* bytes) {
  char out[8];
  size_t length = sizeof out;
  if (!Convert(ConvertersInForce().fromWide, reinterpret_cast<const char*>(&character),
               sizeof character, out, &length) ||
      length > 2)
    return false;
  wchar_t back = 0;
  if (!CodePageToWide(std::string_view(out, length), &back) || back != character) return false;
  // Reached only after every check, so a refused character leaves bytes untouched.
  bytes->assign(out, length);
  return true;
}

}  // namespace screen
