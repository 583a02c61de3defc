#include "platform/dos/code_page.h"

#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>

#include <set>
#include <vector>

#include "platform/dos/ascii_case.h"
#include "platform/dos/drive_settings.h"

namespace dos {

namespace {

CodePage active = CodePage::Japan;

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  return true;
}

// The locale's encoding, as iconv names it. The C and POSIX locales name plain ASCII; their
// file names are taken as UTF-8, as Debian's are, so that a program started with no locale
// still reaches a file named in Japanese.
std::string HostEncoding() {
  static std::string encoding = [] {
    std::string name = "UTF-8";
    locale_t host = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (host == static_cast<locale_t>(0)) return name;
    std::string codeset = nl_langinfo_l(CODESET, host);
    freelocale(host);
    if (!codeset.empty() && codeset != "ANSI_X3.4-1968") name = codeset;
    return name;
  }();
  return encoding;
}

const char* DosEncoding() {
  return active == CodePage::Japan ? "CP932" : "CP437";
}

// Converts text from encoding from to encoding to. Returns false when a character has no
// form in to, or the bytes are not a text of from.
bool Convert(const char* to, const char* from, std::string_view text, std::string* out) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  std::vector<char> buffer(text.size() * 4 + 8);
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* put = buffer.data();
  size_t out_left = buffer.size();
  bool whole = iconv(converter, &in, &in_left, &put, &out_left) != static_cast<size_t>(-1) &&
               in_left == 0 &&
               iconv(converter, nullptr, nullptr, &put, &out_left) != static_cast<size_t>(-1);
  iconv_close(converter);
  if (whole) out->assign(buffer.data(), static_cast<size_t>(put - buffer.data()));
  return whole;
}

// The bytes of text in hexadecimal ("83 5C"), for a message.
std::string ShownBytes(std::string_view text) {
  std::string shown;
  char hex[4];
  for (char c : text) {
    snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
    shown += shown.empty() ? "" : " ";
    shown += hex;
  }
  return shown;
}

// The value of the CodePage entry of VORLAN.INI's [DRIVES], "" when there is none.
std::string SettingsCodePage() {
  std::string value;
  for (const std::string& entry : DriveSettings()) {
    size_t equals = entry.find('=');
    if (equals != std::string::npos && SameIgnoringCase(entry.substr(0, equals), "CodePage"))
      value = entry.substr(equals + 1);
  }
  return value;
}

}  // namespace

bool InitCodePage(std::string* err) {
  const char* variable = getenv("DOS_CODEPAGE");
  std::string source = variable ? "DOS_CODEPAGE" : std::string(DriveSettingsName) + " CodePage";
  std::string value = variable ? variable : SettingsCodePage();
  bool good = true;
  if (value.empty() || value == "932") {
    SetCodePage(CodePage::Japan);
  } else if (value == "437") {
    SetCodePage(CodePage::UnitedStates);
  } else {
    SetCodePage(CodePage::Japan);
    *err = source + " \"" + value + "\" refused: the code page is 932 or 437; 932 is used";
    good = false;
  }
  setenv("DOS_CODEPAGE", active == CodePage::Japan ? "932" : "437", 1);
  return good;
}

CodePage ActiveCodePage() {
  return active;
}

void SetCodePage(CodePage code_page) {
  active = code_page;
}

bool IsLeadByte(unsigned char c) {
  return active == CodePage::Japan && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC));
}

bool IsTrailByte(unsigned char c) {
  return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

size_t CharLength(std::string_view text, size_t at) {
  return IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
                 IsTrailByte(static_cast<unsigned char>(text[at + 1]))
             ? 2
             : 1;
}

bool IsTrailByteAt(std::string_view text, size_t at) {
  size_t i = 0;
  while (i < at) i += CharLength(text, i);
  return i > at;
}

char LastSingleByte(std::string_view text) {
  if (text.empty() || IsTrailByteAt(text, text.size() - 1)) return '\0';
  return text.back();
}

size_t FindLastOf(std::string_view text, std::string_view chars) {
  size_t found = std::string::npos;
  for (size_t i = 0; i < text.size(); i += CharLength(text, i))
    if (chars.find(text[i]) != std::string_view::npos) found = i;
  return found;
}

std::string_view WholeCharacters(std::string_view text, size_t limit) {
  size_t end = 0;
  while (end < text.size()) {
    size_t next = end + CharLength(text, end);
    if (next > limit) break;
    end = next;
  }
  return text.substr(0, end);
}

bool DosToHost(std::string_view dos_text, std::string* out, std::string* err) {
  if (IsAscii(dos_text)) return out->assign(dos_text), true;
  if (Convert(HostEncoding().c_str(), DosEncoding(), dos_text, out)) return true;
  *err = "The name (" + ShownBytes(dos_text) + ") has no form in the locale's encoding, " +
         HostEncoding();
  return false;
}

bool HostToDos(std::string_view host_text, std::string* out, std::string* err) {
  if (IsAscii(host_text)) return out->assign(host_text), true;
  if (Convert(DosEncoding(), HostEncoding().c_str(), host_text, out)) return true;
  *err = "The name (" + ShownBytes(host_text) + ") has no form in code page " +
         std::to_string(static_cast<int>(active));
  return false;
}

bool CommandLineInCodePage(int argc, const char* const* argv, std::vector<std::string>* words,
                           std::string* err) {
  words->clear();
  for (int i = 0; i < argc; ++i) {
    std::string word = argv[i];
    // A Linux path stays in the locale's encoding, as every Linux path is (dos_path.h).
    if (i > 0 && argv[i][0] != '/' && !HostToDos(argv[i], &word, err)) {
      *err = "argument \"" + std::string(argv[i]) + "\": " + *err;
      return false;
    }
    words->push_back(word);
  }
  return true;
}

std::string ShownOnHost(std::string_view dos_text) {
  std::string shown, err;
  if (DosToHost(dos_text, &shown, &err)) return shown;
  // Character by character, so that one bad byte does not hide the rest.
  shown.clear();
  for (size_t at = 0; at < dos_text.size();) {
    size_t length = CharLength(dos_text, at);
    std::string one;
    shown += DosToHost(dos_text.substr(at, length), &one, &err) ? one : "?";
    at += length;
  }
  return shown;
}

void ReportNameWithoutDosForm(const std::string& host_path) {
  static std::set<std::string> reported;
  if (!reported.insert(host_path).second) return;
  std::string shown = host_path;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  fprintf(stderr,
          "%s: \"%s\" cannot be named from the DOS side: code page %d cannot hold its name\n",
          program_invocation_short_name, shown.c_str(), static_cast<int>(active));
}

}  // namespace dos
