// The code page of the DOS side's texts, and the conversions at its boundary.
//
// Project fields, target names, batch files, the backup script and archive member names are
// code page bytes, kept byte for byte and counted in bytes. Code page 932 (Shift_JIS with
// NEC's additions, as on a PC-9801) is the default; DOS_CODEPAGE, else "CodePage=" in
// VORLAN.INI's [DRIVES], may choose 437. Under 932 a lead byte (0x81 to 0x9F, 0xE0 to 0xFC)
// and the byte after it are one character: that trail byte is never a separator (0x5C),
// never case-folded and never parted from its lead. Host names and the terminal are in the
// locale's encoding; names are converted where they cross.
#pragma once

#include <stddef.h>

#include <string>
#include <string_view>
#include <vector>

namespace dos {

enum class CodePage { UnitedStates = 437, Japan = 932 };

// Reads DOS_CODEPAGE, else the CodePage entry of VORLAN.INI's [DRIVES] section, and makes
// it the active code page; 932 when neither is set. Returns false and sets *err (the
// setting's source, its value and why) when the value is neither 932 nor 437: the code page
// is then 932. Either way DOS_CODEPAGE is set to the code page in force, for started
// programs. InitDrives calls it.
bool InitCodePage(std::string* err);

// The code page in force (932 before InitCodePage).
CodePage ActiveCodePage();

// Makes code_page the one in force, for tests and for InitCodePage.
void SetCodePage(CodePage code_page);

// true when c begins a double-byte character in the code page in force.
bool IsLeadByte(unsigned char c);

// true when c may follow a lead byte as its second byte (0x40 to 0x7E, 0x80 to 0xFC).
bool IsTrailByte(unsigned char c);

// The length in bytes of the character that begins at text[at]: 2 for a lead byte with a
// trail byte behind it, else 1 (a lead byte at the end, or before a byte that cannot be a
// trail such as "." or a blank, stands alone). at must be below text.size().
size_t CharLength(std::string_view text, size_t at);

// true when text[at] is the second byte of a double-byte character, reading from the start.
bool IsTrailByteAt(std::string_view text, size_t at);

// The last character of text when it is a single byte, else '\0': "表" (0x95 0x5C) does
// not end in a backslash.
char LastSingleByte(std::string_view text);

// Where the last single-byte character of text that is one of chars stands, as
// std::string::find_last_of finds it but never at a trail byte; std::string::npos for
// none. For splitting a DOS path ("\\/:") at its last separator.
size_t FindLastOf(std::string_view text, std::string_view chars);

// The longest prefix of text of at most limit bytes that does not end in half a character.
std::string_view WholeCharacters(std::string_view text, size_t limit);

// Converts a text of the code page into the locale's encoding (*out), or the reverse.
// Returns false and sets *err when a character has no form on the other side (a byte
// sequence that is not a character, or one the other side lacks); *out is then unchanged.
// ASCII passes unchanged either way.
bool DosToHost(std::string_view dos_text, std::string* out, std::string* err);
bool HostToDos(std::string_view host_text, std::string* out, std::string* err);

// A program's command line as the DOS side reads it: argv[0] (the program's host path)
// and every Linux path (a word that begins with "/") as they are, every other word
// converted from the locale's encoding into the code page. false and *err (the word and
// why) when the code page cannot hold one.
bool CommandLineInCodePage(int argc, const char* const* argv, std::vector<std::string>* words,
                           std::string* err);

// dos_text in the locale's encoding for a terminal or a message: a character with no form
// there (or a byte that is no character) shows as "?".
std::string ShownOnHost(std::string_view dos_text);

// Says on standard error, once a process for each path, that the host file or folder at
// host_path has a name the code page cannot hold, so that the DOS side cannot name it.
void ReportNameWithoutDosForm(const std::string& host_path);

}  // namespace dos
