#include "platform/lzh/lharc_names.h"

#include <gtest/gtest.h>

#include "platform/dos/temp_drives.h"

namespace lzh {
namespace {

TEST(LharcNames, MembersExtractBelowTheCurrentFolderFoundAsOnAFatDisk) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\readme.txt", "old");
  drives.WriteFile("A:\\Src\\main.c", "old");
  std::string a = drives.Root('A');
  struct Case {
    const char* member;
    std::string path;  // "" when refused
  };
  const Case cases[] = {
      {"README.TXT", a + "/readme.txt"},
      {"readme.txt", a + "/readme.txt"},
      {"NEW.TXT", a + "/NEW.TXT"},
      {"SRC/MAIN.C", a + "/Src/main.c"},
      {"SRC\\MAIN.C", a + "/Src/main.c"},
      {"NEW/SUB/X.C", a + "/NEW/SUB/X.C"},
      {"SUB/", a + "/SUB"},
      {"C:X.C", a + "/C:X.C"},  // a name, not a drive
      {"../X.C", ""},
      {"SRC/../../X.C", ""},
      {"/etc/passwd", ""},
      {"\\X.C", ""},
      {"A//B", ""},
      {"", ""},
  };
  ExtractPlaces places;
  for (const Case& c : cases) EXPECT_EQ(places.PathOf(c.member), c.path) << c.member;
}

TEST(LharcNames, FilesAreStoredByTheirPathBelowTheCurrentFolder) {
  dos::TempDrives drives("A");
  std::string a = drives.Root('A');
  EXPECT_EQ(MemberNameOf(a + "/MAIN.C"), "MAIN.C");
  EXPECT_EQ(MemberNameOf(a + "/SRC/MAIN.C"), "SRC/MAIN.C");
  EXPECT_EQ(MemberNameOf("/somewhere/else/MAIN.C"), "MAIN.C");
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
