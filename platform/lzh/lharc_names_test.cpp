/*
 * Checks how member names are derived from host paths, how new names are matched to old members,
 * and how extensions and names are judged. Only the first test sets up a temporary drive; the
 * others work on plain strings.
 */
#include "platform/lzh/lharc_names.h"

#include <gtest/gtest.h>

#include "platform/dos/temp_drives.h"

namespace lzh {
namespace {

TEST(LharcNames, FilesAreStoredByTheirPathBelowTheCurrentFolder) {
  dos::TempDrives drives("A");
  std::string a = drives.Root('A');
  EXPECT_EQ(MemberNameOf(a + "/MAIN.C"), "MAIN.C");
  EXPECT_EQ(MemberNameOf(a + "/SRC/MAIN.C"), "SRC/MAIN.C");
  EXPECT_EQ(MemberNameOf("/somewhere/else/MAIN.C"), "MAIN.C");
}

TEST(LharcNames, AFileReplacesTheMemberOfItsExactNameElseOneInAnotherCase) {
  struct Case {
    std::vector<std::string> old, added;
    std::vector<int> replaces;
  };
  // The last list holds, for each added name, the index of the old member it replaces, or -1. With
  // A.TXT and a.txt against A.txt and a.TXT no name matches exactly, so the first takes member 0
  // and the second the next one still free.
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
  EXPECT_EQ(SameMemberName("Sub\\Main.c", "SUB/MAIN.C"), 1);
  EXPECT_EQ(SameMemberName("MAIN.C", "MAIN.H"), 0);
}

}  // namespace
}  // namespace lzh
