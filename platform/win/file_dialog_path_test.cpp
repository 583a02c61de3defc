#include "platform/win/file_dialog_path.h"

#include <gtest/gtest.h>

#include "platform/dos/temp_drives.h"

namespace win {
namespace {

TEST(FileDialogPathTest, TypedNamesBecomeDosPathsOnTheirDrive) {
  dos::TempDrives drives("C");
  drives.WriteFile("C:\\SAMPLE.PRO", "-NSAMPLE\n");
  drives.WriteFile("C:\\WORK\\notes", "x");
  drives.MakeFolder("C:\\WORK\\SUB");
  struct Case {
    const char* folder;
    const char* typed;
    TypedNameKind kind;
    std::string path, title;
  } cases[] = {
      {"C:\\", "", TypedNameKind::None, "", ""},
      {"C:\\", "SAMPLE.PRO", TypedNameKind::File, "C:\\SAMPLE.PRO", "SAMPLE.PRO"},
      {"C:\\", "sample.pro", TypedNameKind::File, "C:\\SAMPLE.PRO", "SAMPLE.PRO"},
      {"C:\\WORK", "..\\SAMPLE.PRO", TypedNameKind::File, "C:\\SAMPLE.PRO", "SAMPLE.PRO"},
      {"C:\\WORK", "\\SAMPLE.PRO", TypedNameKind::File, "C:\\SAMPLE.PRO", "SAMPLE.PRO"},
      // No extension: the default one is appended, whether the file exists or not.
      {"C:\\", "NEW", TypedNameKind::File, "C:\\NEW.txt", "NEW.txt"},
      {"C:\\WORK", "notes", TypedNameKind::File, "C:\\WORK\\notes.txt", "notes.txt"},
      {"C:\\", "work", TypedNameKind::Folder, "C:\\WORK", "WORK"},
      {"C:\\WORK", "SUB", TypedNameKind::Folder, "C:\\WORK\\SUB", "SUB"},
      {"C:\\", "*.PRO", TypedNameKind::Pattern, "*.PRO", ""},
      {"C:\\", "?.c", TypedNameKind::Pattern, "?.c", ""},
      // A Linux path off the mapped drive is on Z:.
      {"C:\\", "/tmp", TypedNameKind::Folder, "Z:\\tmp", "tmp"},
      {"C:\\", "/no/such/x.pro", TypedNameKind::File, "Z:\\no\\such\\x.pro", "x.pro"},
      {"C:\\", "Q:\\X.PRO", TypedNameKind::None, "", ""},  // a drive that is not mapped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " + [" + c.typed + "]");
    TypedName name = ReadTypedName(c.folder, c.typed, "txt");
    EXPECT_EQ(name.kind, c.kind);
    EXPECT_EQ(name.path, c.path);
    EXPECT_EQ(name.title, c.title);
  }
  TypedName linux = ReadTypedName("C:\\", drives.Root('C') + "/SAMPLE.PRO", "txt");
  EXPECT_EQ(linux.path, "C:\\SAMPLE.PRO") << "a Linux path on a mapped drive";
}

TEST(FileDialogPathTest, FilterPairsDescriptionsWithPatterns) {
  auto entries = ParseFilter("Text Files (*.pro)|*.pro||");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].description, "Text Files (*.pro)");
  EXPECT_EQ(entries[0].pattern, "*.pro");
  entries = ParseFilter("A|*.a|B|*.b||");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].description, "B");
  EXPECT_EQ(entries[1].pattern, "*.b");
  EXPECT_TRUE(ParseFilter("").empty());
  EXPECT_TRUE(ParseFilter(nullptr).empty());
}

}  // namespace
}  // namespace win
