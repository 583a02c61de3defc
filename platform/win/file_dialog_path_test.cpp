/*
 * Checks the path logic of the file-open dialog without opening a window. The first test maps a
 * temporary drive C:, fills it with files and folders, and runs a table of typed names through
 * ReadTypedName. The other two need no drive, as FolderOfFile and ParseFilter work on text alone.
 */
#include "platform/win/file_dialog_path.h"

#include <gtest/gtest.h>

#include "platform/dos/temp_drives.h"

namespace win {
namespace {

TEST(FileDialogPathTest, TypedNamesBecomeDosPathsOnTheirDrive) {
  dos::TempDrives drives("C");
  // The names are in capitals so that the lower-case rows show the stored spelling coming back:
  // "sample.pro" must yield "C:\SAMPLE.PRO".
  drives.WriteFile("C:\\SAMPLE.PRO", "-NSAMPLE\n");
  drives.WriteFile("C:\\WORK\\notes", "x");
  drives.MakeFolder("C:\\WORK\\SUB");
  // A folder with a dot in its name, for the row that types "old.d".
  drives.MakeFolder("C:\\OLD.D");
  // The Linux path behind C:. Rows that start with it must come back in DOS form on C:, not on Z:.
  std::string c = drives.Root('C');
  struct Case {
    // Strings of their own, as some rows are built from c at run time and a pointer into such a
    // temporary would dangle. The "/tmp" rows also need a machine that has /tmp and no /TMP.
    std::string folder, typed;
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
      // A folder, however it is named, is entered and gets no extension.
      {"C:\\", "work", TypedNameKind::Folder, "C:\\WORK", "WORK"},
      {"C:\\WORK", "SUB", TypedNameKind::Folder, "C:\\WORK\\SUB", "SUB"},
      {"C:\\WORK\\SUB", "C:\\WORK", TypedNameKind::Folder, "C:\\WORK", "WORK"},
      {"C:\\", "c:\\work\\sub\\", TypedNameKind::Folder, "C:\\WORK\\SUB", "SUB"},
      {"C:\\", "old.d", TypedNameKind::Folder, "C:\\OLD.D", "OLD.D"},
      {"C:\\", c + "/WORK", TypedNameKind::Folder, "C:\\WORK", "WORK"},
      {"C:\\", c + "/work/sub", TypedNameKind::Folder, "C:\\WORK\\SUB", "SUB"},
      {"C:\\", c + "/sample.pro", TypedNameKind::File, "C:\\SAMPLE.PRO", "SAMPLE.PRO"},
      {"C:\\", c + "/work/NEW", TypedNameKind::File, "C:\\WORK\\NEW.txt", "NEW.txt"},
      // A name is looked for in the dialog's folder: C:\WORK holds no WORK.
      {"C:\\WORK", "WORK", TypedNameKind::File, "C:\\WORK\\WORK.txt", "WORK.txt"},
      // A pattern is the new filter, listed in the folder typed before it, if any.
      {"C:\\", "*.PRO", TypedNameKind::Pattern, "C:\\", "*.PRO"},
      {"C:\\WORK", "?.c", TypedNameKind::Pattern, "C:\\WORK", "?.c"},
      {"C:\\", "work\\sub\\*.c", TypedNameKind::Pattern, "C:\\WORK\\SUB", "*.c"},
      {"C:\\WORK", "\\*.*", TypedNameKind::Pattern, "C:\\", "*.*"},
      {"C:\\", c + "/work/*.c", TypedNameKind::Pattern, "C:\\WORK", "*.c"},
      {"C:\\", "NOPE\\*.c", TypedNameKind::None, "", ""},
      {"C:\\", "SAMPLE.PRO\\*.c", TypedNameKind::None, "", ""},
      {"C:\\", "W*\\*.c", TypedNameKind::None, "", ""},
      // A Linux path off the mapped drive is on Z:.
      {"C:\\", "/tmp", TypedNameKind::Folder, "Z:\\tmp", "tmp"},
      {"C:\\", "/TMP", TypedNameKind::Folder, "Z:\\tmp", "tmp"},
      {"C:\\", "/no/such/x.pro", TypedNameKind::File, "Z:\\no\\such\\x.pro", "x.pro"},
      {"C:\\", "Q:\\X.PRO", TypedNameKind::None, "", ""},  // a drive that is not mapped
  };
  for (const Case& k : cases) {
    // Names the failing row by its input, as all rows share the same three checks.
    SCOPED_TRACE(k.folder + " + [" + k.typed + "]");
    // The extension is passed without its dot, which ReadTypedName adds.
    TypedName name = ReadTypedName(k.folder, k.typed, "txt");
    EXPECT_EQ(name.kind, k.kind);
    EXPECT_EQ(name.path, k.path);
    EXPECT_EQ(name.title, k.title);
  }
}

TEST(FileDialogPathTest, FolderOfAFileIsWhatOkMakesCurrent) {
  // FolderOfFile cuts title.size() characters off the end of path, so each title must be the tail
  // of its path. The roots "C:\" and "/" keep their separator; other folders lose the last one.
  struct Case {
    const char* path;
    const char* title;
    const char* folder;
  } cases[] = {
      {"C:\\WORK\\A.PRO", "A.PRO", "C:\\WORK"},
      {"C:\\A.PRO", "A.PRO", "C:\\"},
      {"Z:\\srv\\p\\x.pro", "x.pro", "Z:\\srv\\p"},
      {"/tmp/x\\y/A.PRO", "A.PRO", "/tmp/x\\y"},
      {"/A.PRO", "A.PRO", "/"},
  };
  for (const Case& c : cases) {
    TypedName file{TypedNameKind::File, c.path, c.title};
    EXPECT_EQ(FolderOfFile(file), c.folder) << c.path;
  }
}

TEST(FileDialogPathTest, FilterPairsDescriptionsWithPatterns) {
  auto entries = ParseFilter("Text Files (*.pro)|*.pro||");
  // Stops the test here on a wrong count, before entries are indexed.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].description, "Text Files (*.pro)");
  EXPECT_EQ(entries[0].pattern, "*.pro");
  // The pairs start at offsets 0 and 6; the next start, 12, is the closing '|', which ends the
  // list.
  entries = ParseFilter("A|*.a|B|*.b||");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].description, "B");
  EXPECT_EQ(entries[1].pattern, "*.b");
  EXPECT_TRUE(ParseFilter("").empty());
  // A null filter counts as an empty one.
  EXPECT_TRUE(ParseFilter(nullptr).empty());
}

}  // namespace
}  // namespace win
