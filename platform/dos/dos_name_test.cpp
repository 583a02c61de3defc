#include "platform/dos/dos_name.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/code_page.h"

namespace {

TEST(DosName, Fits83) {
  struct Case {
    const char* name;
    int fits;
  };
  // The refused names break one limit or another: a ninth character, a fourth in the extension, a
  // second dot, an empty part or a forbidden character.
  const Case cases[] = {
      {"A", 1},
      {"SAMPLE00.LZH", 1},
      {"foo.exe", 1},
      {"talvo", 1},
      {"ABCDEFGH.ABC", 1},
      {".", 1},
      {"..", 1},
      {"_B_A_C_K.BAT", 1},
      {"ABCDEFGHI", 0},
      {"A.ABCD", 0},
      {"A.B.C", 0},
      {"A.", 0},
      {".profile", 0},
      {"", 0},
      {"my file", 0},
      {"a\\b", 0},
      {"a+b.c", 0},
      {"x[1].c", 0},
      {"long-name.txt", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.fits, dos::Fits83(c.name));
  }
}

TEST(DosName, MatchesWildcard) {
  struct Case {
    const char* pattern;
    const char* name;
    int matches;
  };
  const Case cases[] = {
      {"*.*", "MAIN.C", 1},
      {"*.*", "talvo", 1},
      {"*.*", ".", 1},
      {"*.*", "..", 1},
      {"*.EXE", "foo.exe", 1},
      {"*.EXE", "FOO.EXE", 1},
      {"*.EXE", "FOO.EX", 0},

      {"*.EXE", "..", 0},
      {"*", "README", 1},
      {"*", "MAIN.C", 0},
      {"SAMPLE0?.LZH", "sample05.lzh", 1},
      {"SAMPLE0?.LZH", "SAMPLE1.LZH", 0},
      {"A?.TXT", "A.TXT", 1},
      {"A*Z.C", "ABC.C", 1},
      {"*.C", "MAIN.CPP", 0},
      {"?????.*", "talvo", 1},
      {"????.*", "talvo", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.matches, dos::MatchesWildcard(c.pattern, c.name)) << c.pattern << " " << c.name;
  }
}

TEST(DosName, EntryFormIsTheLayoutMsDosGivesAPattern) {
  struct Case {
    const char* pattern;
    const char* form;
  };
  // Both fields are cut without a sign: LONGERNAME.TEXT keeps LONGERNA and TEX.
  const Case cases[] = {
      {"*.*", "???????????"},
      {"*.???", "???????????"},
      {"????????.*", "???????????"},
      {"*.?*", "???????????"},
      {"*.*.LZH", "???????????"},
      {"*.*.*", "???????????"},
      {"*", "????????   "},
      {"*.", "????????   "},
      {"*.LZH", "????????LZH"},
      {"sample00.lzh", "SAMPLE00LZH"},
      {"LONGERNAME.TEXT", "LONGERNATEX"},
      {"A*B.C*", "A???????C??"},
      {"P.LZH.BAK", "P       LZH"},
      {"..", "..         "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(c.form, dos::EntryForm(c.pattern));
  }
}

// Names in code page 932 (the default). Their bytes, from the cp932 codec:
const std::string kSource = "\x83\x5C\x81\x5B\x83\x58";  // "ソース": trail 0x5C is "\"
const std::string kTsu = "\x83\x63";                     // "ツ": trail 0x63 is "c"
const std::string kI = "\x83\x43";                       // "イ": trail 0x43 is "C"
const std::string kFourKanji = "\x95\x5C\x8E\xA6\x90\xDD\x92\xE8";  // "表示設定", 8 bytes
const std::string kTrailMarks = "\x83\x7C\x83\x5B\x83\x5D";         // "ポゼゾ": | [ ]
const std::string kHalfKana = "\xB1\xB2\xB3";                       // "ｱｲｳ"
const std::string kCircledOne = "\x87\x40";                         // "①", NEC's row 13

TEST(DosName, DoubleByteNamesCountInBytes) {
  struct Case {
    std::string name;
    int fits;
  } cases[] = {
      {kSource + ".C", 1},                  // its trail 0x5C is no backslash
      {kTrailMarks, 1},                     // nor are trails 0x7C, 0x5B, 0x5D forbidden marks
      {kFourKanji + ".TXT", 1},             // four double-byte characters: 8 bytes
      {kFourKanji + "X.TXT", 0},            // one byte too long
      {"A." + kFourKanji.substr(0, 4), 0},  // an extension of two characters is 4 bytes
      {kHalfKana + ".TXT", 1},
      {kCircledOne + ".C", 1},
      {"AB\x83", 0},   // a lone lead byte at the end is no character
      {"A\x83.C", 0},  // nor is one before the dot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    EXPECT_EQ(c.fits, dos::Fits83(c.name));
  }
}

TEST(DosName, TrailBytesAreNeverFoldedNorMatchedAsLetters) {
  struct Case {
    std::string pattern, name;
    int matches;
  } cases[] = {
      {"*.C", kSource + ".c", 1},
      {kSource + ".C", kSource + ".c", 1},
      {kTsu + ".TXT", kI + ".TXT", 0},  // folding "c" would make "ツ" an "イ"
      {kTsu + "*.*", kTsu + ".txt", 1},
      {"?C.*", kI + ".TXT", 0},  // the "C" of "イ" is the half of a character
      {"??.*", kI + ".TXT", 1},  // "?" stands for a byte, as MS-DOS counts
      {kFourKanji + "*", kFourKanji, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.pattern) + " " + testing::PrintToString(c.name));
    EXPECT_EQ(c.matches, dos::MatchesWildcard(c.pattern, c.name));
  }
  // A field ends on a whole character: the lead byte that would be its ninth byte is left out.
  EXPECT_EQ(dos::EntryForm("ABCDEFG" + kTsu + ".txt"), "ABCDEFG TXT");
  EXPECT_EQ(dos::EntryForm(kTsu + ".c"), kTsu + "      C  ");
  // Code page 437 has no double-byte characters: 0x63 is a letter there,
  dos::SetCodePage(dos::CodePage::UnitedStates);
  EXPECT_EQ(1, dos::MatchesWildcard(kTsu, kI));
  EXPECT_EQ(0, dos::Fits83(kSource + ".C"));  // and 0x5C a backslash
  dos::SetCodePage(dos::CodePage::Japan);
}

}  // namespace
