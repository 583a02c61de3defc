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
