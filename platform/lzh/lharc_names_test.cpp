#include "platform/lzh/lharc_names.h"

#include <gtest/gtest.h>

#include "platform/dos/temp_drives.h"

namespace lzh {
namespace {

// Code page 932 bytes (from the cp932 codec) of the names the tests use.
const std::string kSource = "\x83\x5C\x81\x5B\x83\x58";  // "ソース"
const std::string kTsu = "\x83\x63";                     // "ツ": trail "c"
const std::string kI = "\x83\x43";                       // "イ": trail "C"

// Stored names are code page text: a Linux name in UTF-8 is stored in code page 932.
TEST(LharcNames, FilesAreStoredByTheirPathBelowTheCurrentFolder) {
  dos::TempDrives drives("A");
  std::string a = drives.Root('A');
  struct Case {
    std::string host;
    std::string stored;  // "" when it cannot be stored
  } cases[] = {
      {a + "/MAIN.C", "MAIN.C"},
      {a + "/SRC/MAIN.C", "SRC/MAIN.C"},
      {"/somewhere/else/MAIN.C", "MAIN.C"},
      {a + "/SRC/ソース.C", "SRC/" + kSource + ".C"},
      {a + "/café.c", ""},  // code page 932 has no "é"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    std::string stored, err;
    EXPECT_EQ(MemberNameOf(c.host, &stored, &err), !c.stored.empty()) << err;
    if (!c.stored.empty()) {
      EXPECT_EQ(stored, c.stored);
    }
  }
  // Back: code page names become UTF-8, the names of LHa for UNIX keep their bytes.
  std::string host, err;
  ASSERT_TRUE(HostNameOf("SRC/" + kSource + ".C", true, &host, &err)) << err;
  EXPECT_EQ(host, "SRC/ソース.C");
  ASSERT_TRUE(HostNameOf("SRC/ソース.C", false, &host, &err)) << err;
  EXPECT_EQ(host, "SRC/ソース.C");
  EXPECT_FALSE(HostNameOf("AB\x83", true, &host, &err)) << "a lone lead byte";
}

TEST(LharcNames, AFileReplacesTheMemberOfItsExactNameElseOneInAnotherCase) {
  struct Case {
    std::vector<std::string> old, added;
    std::vector<int> replaces;
  };
  const Case cases[] = {
      {{"A.TXT"}, {"A.TXT"}, {0}},
      {{"A.TXT"}, {"a.txt"}, {0}},
      {{"A.TXT"}, {"a.txt", "A.TXT"}, {-1, 0}},
      {{"A.TXT", "a.txt"}, {"a.txt"}, {1}},
      {{"A.TXT", "a.txt"}, {"A.txt"}, {0}},
      {{"A.TXT", "a.txt"}, {"A.txt", "a.TXT"}, {0, 1}},
      {{"Readme"}, {"README", "readme"}, {0, -1}},
      {{"SUB/MAIN.C"}, {"sub/main.c", "MAIN.C"}, {0, -1}},
      {{}, {"xt_CONNMARK.h", "xt_connmark.h"}, {-1, -1}},
      {{kI + ".TXT"}, {kTsu + ".TXT"}, {-1}},  // a trail byte "c" is no letter
      {{kSource + ".c"}, {kSource + ".C"}, {0}},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& name : c.old) what += name + " ";
    what += "<-";
    for (const std::string& name : c.added) what += " " + name;
    EXPECT_EQ(MatchMembers(c.old, c.added), c.replaces) << what;
  }
}

TEST(LharcNames, ExtensionsAndNameComparison) {
  EXPECT_EQ(HasExtension("SAMPLE"), 0);
  EXPECT_EQ(HasExtension("SAMPLE.LZH"), 1);
  EXPECT_EQ(HasExtension("C:\\BACK.UP\\SAMPLE"), 0);
  EXPECT_EQ(HasExtension("/tmp/x.d/SAMPLE"), 0);
  EXPECT_EQ(HasExtension(".."), 0);
  EXPECT_EQ(SameMemberName("Sub\\Main.c", "SUB/MAIN.C", true), 1);
  EXPECT_EQ(SameMemberName("MAIN.C", "MAIN.H", true), 0);
  EXPECT_EQ(SameMemberName(kSource, "\x83/\x81\x5B\x83\x58", true), 0) << "0x5C is a trail";
  EXPECT_EQ(SameMemberName(kTsu, kI, true), 0);
}

}  // namespace
}  // namespace lzh
