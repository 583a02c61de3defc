#include "platform/dos/code_page.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"

namespace dos {
namespace {

// Code page 932 bytes of the texts the tests name.
const std::string kSo = "\x83\x5C";                 // "ソ": its trail byte is a backslash
const std::string kSource = kSo + "\x81\x5B\x83X";  // "ソース"
const std::string kHalfKana = "\xB1";               // "ｱ", one byte
const std::string kCircledOne = "\x87\x40";         // "①", NEC's row 13

class CodePageTest : public testing::Test {
 protected:
  void TearDown() override { SetCodePage(CodePage::Japan); }
  SavedEnvironment saved_{"DOS_CODEPAGE", "XDG_CONFIG_HOME", "LANG", "LC_ALL", "LC_CTYPE"};
};

TEST_F(CodePageTest, TrailBytesBelongToTheirLead) {
  struct Case {
    std::string text;
    size_t at;
    bool trail;
    size_t length;
  } cases[] = {
      {kSo + ".C", 1, true, 1},         // 0x5C after a lead is a trail, not a separator
      {kSo + ".C", 0, false, 2},        // the lead begins a two-byte character
      {"A\\" + kSo, 1, false, 1},       // a backslash after an ASCII byte is a separator
      {kHalfKana + "\\", 1, false, 1},  // half-width katakana is a single byte
      {"AB\x83", 2, false, 1},          // a lone lead byte at the end stands alone
      {kSource, 3, true, 1},           {kSource, 4, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " at " + std::to_string(c.at));
    EXPECT_EQ(IsTrailByteAt(c.text, c.at), c.trail);
    EXPECT_EQ(CharLength(c.text, c.at), c.length);
  }
}

TEST_F(CodePageTest, CodePage437HasNoLeadBytes) {
  SetCodePage(CodePage::UnitedStates);
  EXPECT_FALSE(IsLeadByte(0x83));
  EXPECT_FALSE(IsTrailByteAt(kSo, 1));
  EXPECT_EQ(WholeCharacters(kSo, 1), "\x83");
}

TEST_F(CodePageTest, WholeCharactersNeverEndInHalfACharacter) {
  EXPECT_EQ(WholeCharacters(kSource, 6), kSource);
  EXPECT_EQ(WholeCharacters(kSource, 5), kSo + "\x81\x5B");
  EXPECT_EQ(WholeCharacters(kSource, 1), "");
  EXPECT_EQ(WholeCharacters("ABC", 2), "AB");
}

TEST_F(CodePageTest, NamesCrossToTheLocalesEncodingAndBack) {
  setenv("LC_ALL", "C.UTF-8", 1);
  struct Case {
    std::string dos, host;
  } cases[] = {
      {kSource + ".C", "\xE3\x82\xBD\xE3\x83\xBC\xE3\x82\xB9.C"},  // ソース.C
      {kHalfKana, "\xEF\xBD\xB1"},                                 // ｱ
      {kCircledOne, "\xE2\x91\xA0"},                               // ①
      {"MAIN.C", "MAIN.C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.dos));
    std::string host, dos, err;
    ASSERT_TRUE(DosToHost(c.dos, &host, &err)) << err;
    EXPECT_EQ(host, c.host);
    ASSERT_TRUE(HostToDos(host, &dos, &err)) << err;
    EXPECT_EQ(dos, c.dos);
  }
}

// A command line in UTF-8 read by the DOS side: words into code page 932, the program's
// own path and Linux paths as they are.
TEST_F(CodePageTest, CommandLinesAreReadInTheCodePage) {
  const char* argv[] = {"/usr/bin/t\xE8\xA1\xA8", "\xE8\xA1\xA8.PRO", "/home/\xE8\xA1\xA8/X.PRO",
                        "-W"};
  std::vector<std::string> words;
  std::string err;
  ASSERT_TRUE(CommandLineInCodePage(4, argv, &words, &err)) << err;
  EXPECT_EQ(words, (std::vector<std::string>{argv[0], "\x95\x5C.PRO", argv[2], "-W"}));
  const char* bad[] = {"talvo", "caf\xC3\xA9.PRO"};  // "café": code page 932 lacks it
  EXPECT_FALSE(CommandLineInCodePage(2, bad, &words, &err));
  EXPECT_NE(err.find("caf\xC3\xA9.PRO"), std::string::npos) << err;
}

TEST_F(CodePageTest, NamesWithNoFormOnTheOtherSideAreRefused) {
  std::string out = "kept", err;
  EXPECT_FALSE(DosToHost("A\x83", &out, &err));     // a lead byte with no trail
  EXPECT_FALSE(HostToDos("\xC3\xA9", &out, &err));  // "é": code page 932 lacks it
  EXPECT_FALSE(HostToDos("\xFF.TXT", &out, &err));  // not UTF-8 at all
  EXPECT_EQ(out, "kept");
  EXPECT_NE(err.find("code page 932"), std::string::npos) << err;
}

TEST_F(CodePageTest, ChosenByTheVariableElseBySettings) {
  TempDrives drives("C");
  std::string config = DriveRoot(2) + "/config";
  std::string folder = config + "/vorlan";
  ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
  std::ofstream(folder + "/VORLAN.INI") << "[DRIVES]\r\nCodePage=437\r\nC=/tmp\r\n";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  struct Case {
    const char* variable;  // nullptr: unset
    CodePage expected;
    bool good;
  } cases[] = {
      {nullptr, CodePage::UnitedStates, true},
      {"932", CodePage::Japan, true},
      {"437", CodePage::UnitedStates, true},
      {"850", CodePage::Japan, false},
      {"", CodePage::Japan, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable ? c.variable : "unset");
    if (c.variable) {
      setenv("DOS_CODEPAGE", c.variable, 1);
    } else {
      unsetenv("DOS_CODEPAGE");
    }
    std::string err;
    EXPECT_EQ(InitCodePage(&err), c.good) << err;
    EXPECT_EQ(ActiveCodePage(), c.expected);
    EXPECT_EQ(getenv("DOS_CODEPAGE"), std::string(c.expected == CodePage::Japan ? "932" : "437"));
  }
}

}  // namespace
}  // namespace dos
