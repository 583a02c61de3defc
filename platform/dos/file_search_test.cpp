/*
 * Checks the DOS search calls against host files laid out on temporary drives. SearchAll drives
 * one whole search, FindFirst and then FindNext until 0, and flattens it to a string, so one
 * comparison covers names, attributes, order and unwanted extras. The fixture rebuilds the same
 * tree before each of its tests, and the expected strings list its contents in full, so an entry
 * added there can change many rows. The code page test has a drive of its own, which keeps its
 * names out of those lists.
 */
#include "platform/dos/file_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"

namespace {

// Every entry a search yields, as "name/attribute" (attribute in hex).
std::string SearchAll(const char* pattern, int mask) {
  dos::FindRecord record;
  std::string found;
  char attribute[8];
  for (int ok = dos::FindFirst(pattern, mask, &record); ok; ok = dos::FindNext(&record)) {
    // Two hex digits, so a plain file shows "00" and a read-only folder, 0x10 with 0x01, shows
    // "11".
    snprintf(attribute, sizeof attribute, "%02x", record.attribute);
    found += std::string(found.empty() ? "" : " ") + record.name + "/" + attribute;
  }
  return found;
}

class FileSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    drives.MakeFolder("A:\\WORK\\TOOLS");
    drives.MakeFolder("A:\\WORK\\Locked");
    drives.MakeFolder("A:\\WORK\\.git");
    drives.WriteFile("A:\\WORK\\MAIN.C", "");
    drives.WriteFile("A:\\WORK\\FOO.EXE", "");
    // Names differing only in case must stay two files, so the tree needs a host file system that
    // tells case apart.
    drives.WriteFile("A:\\WORK\\foo.exe", "");
    drives.WriteFile("A:\\WORK\\talvo", "");
    drives.WriteFile("A:\\WORK\\README", "");
    drives.WriteFile("A:\\WORK\\long-program", "");
    drives.WriteFile("A:\\WORK\\sample.lzh", "");
    drives.WriteFile("A:\\WORK\\RO.TXT", "");
    drives.WriteFile("A:\\WORK\\.hidden", "");
    drives.WriteFile("A:\\WORK\\a-very-long-name.txt", "");
    drives.WriteFile("A:\\WORK\\BOTH.TXT", "");
    drives.WriteFile("A:\\WORK\\both.txt", "");
    drives.WriteFile("A:\\ROOT.BAT", "");
    chmod(drives.Host("A:\\WORK\\talvo").c_str(), 0755);
    // Executable and without a dot like talvo, but its 12 characters do not fit 8.3, so the
    // "*.EXE" rows must still leave it out.
    chmod(drives.Host("A:\\WORK\\long-program").c_str(), 0755);
    chmod(drives.Host("A:\\WORK\\RO.TXT").c_str(), 0444);
    chmod(drives.Host("A:\\WORK\\Locked").c_str(), 0555);
    // A link to nothing must not be found. Asserted, because if the link were not made, the BROKEN
    // row would pass without testing anything.
    ASSERT_EQ(symlink("nowhere", drives.Host("A:\\WORK\\BROKEN").c_str()), 0);
  }
  dos::TempDrives drives{"AB"};
};

TEST_F(FileSearchTest, Patterns) {
  struct Case {
    const char* pattern;
    int mask;
    const char* found;
  };
  // Lists follow byte order, so capitals come before small letters: "TOOLS" (T is 0x54) precedes
  // "both.txt" (b is 0x62).
  const Case cases[] = {
      {"A:\\WORK\\*.*", 0x10,
       "./10 ../10 BOTH.TXT/00 FOO.EXE/00 Locked/11 MAIN.C/00 README/00 RO.TXT/01 TOOLS/10 "
       "both.txt/00 foo.exe/00 sample.lzh/00 talvo/00"},
      {"A:\\WORK\\*.*", 0,
       "BOTH.TXT/00 FOO.EXE/00 MAIN.C/00 README/00 RO.TXT/01 both.txt/00 foo.exe/00 "
       "sample.lzh/00 talvo/00"},
      {"A:\\WORK\\*.EXE", 0, "FOO.EXE/00 foo.exe/00 talvo/00"},
      {"A:\\work\\*.exe", 0x10, "FOO.EXE/00 foo.exe/00 talvo/00"},
      {"A:\\WORK\\*.COM", 0, ""},
      {"A:\\WORK\\*", 0x10, "./10 ../10 Locked/11 README/00 TOOLS/10 talvo/00"},
      {"A:\\WORK\\T*.*", 0x10, "TOOLS/10 talvo/00"},
      {"A:\\WORK\\TOOLS\\*.*", 0x10, "./10 ../10"},
      // "." and ".." are plain folders, as on a FAT disk, even in a read-only folder.
      {"A:\\WORK\\Locked\\*.*", 0x10, "./10 ../10"},
      {"A:\\*.*", 0x10, "ROOT.BAT/00 WORK/10"},  // no . and .. in a root
      {"A:*.BAT", 0, "ROOT.BAT/00"},
      {"\\*.BAT", 0, "ROOT.BAT/00"},
      {"A:\\NOPE\\*.*", 0x10, ""},
      {"C:\\*.*", 0x10, ""},
      {"A:\\WORK\\", 0x10, ""},
      // Exact names: any name, found exactly first, then without regard to case.
      {"A:\\WORK\\SAMPLE.LZH", 0, "sample.lzh/00"},
      {"A:\\WORK\\both.txt", 0, "both.txt/00"},
      {"A:\\WORK\\BOTH.TXT", 0, "BOTH.TXT/00"},
      {"A:\\WORK\\Both.Txt", 0, "BOTH.TXT/00"},
      {"A:\\WORK\\a-very-long-name.txt", 0, "a-very-long-name.txt/00"},
      {"A:\\WORK\\TOOLS", 0, ""},
      {"A:\\WORK\\TOOLS", 0x10, "TOOLS/10"},
      {"A:\\WORK\\.hidden", 0, ".hidden/02"},
      {"A:\\WORK\\.HIDDEN", 0, ".hidden/02"},
      {"A:\\WORK\\.git", 0, ""},
      {"A:\\WORK\\.git", 0x10, ".git/12"},
      {"A:\\WORK\\.*", 0x10, ""},  // a wildcard never finds hidden names
      {"A:\\WORK\\BROKEN", 0, ""},
      {"A:\\WORK\\RO.TXT", 0, "RO.TXT/01"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // SearchAll returns a std::string, so this compares text and not pointers. A mismatch does not
    // stop the loop, and the remaining rows still run.
    EXPECT_EQ(c.found, SearchAll(c.pattern, c.mask));
  }
}

TEST_F(FileSearchTest, RelativeToTheCurrentFolder) {
  ASSERT_EQ(1, dos::ChangeFolder("A:\\WORK\\TOOLS"));
  EXPECT_EQ("./10 ../10", SearchAll("*.*", 0x10));
  EXPECT_EQ("FOO.EXE/00 foo.exe/00 talvo/00", SearchAll("..\\*.EXE", 0));
  // With another drive selected, a path such as "A:*.*" still starts at A's own current folder,
  // TOOLS, and "A:.." leads from there to WORK.
  dos::SelectDrive(1);
  EXPECT_EQ("./10 ../10", SearchAll("A:*.*", 0x10));
  EXPECT_EQ(1, dos::FileExists("A:..\\MAIN.C"));
}

TEST_F(FileSearchTest, FileExists) {
  struct Case {
    const char* path;
    int exists;
  };
  const Case cases[] = {
      {"A:\\WORK\\MAIN.C", 1},
      {"A:\\WORK\\main.c", 1},
      {"a:/work/sample.LZH", 1},
      {"A:\\WORK\\RO.TXT", 1},
      {"A:\\WORK\\a-very-long-name.txt", 1},
      {"A:\\WORK\\A-VERY-LONG-NAME.TXT", 1},
      {"A:\\WORK\\TOOLS", 0},
      {"A:\\WORK\\.hidden", 1},  // a dot name is not a new file
      {"A:\\WORK\\.git", 0},
      {"A:\\WORK\\GONE.C", 0},
      {"A:\\COMMAND.COM", 0},
      {"C:\\COMMAND.COM", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.exists, dos::FileExists(c.path));
  }
  EXPECT_EQ(0, dos::FileExists(nullptr));
  // A host path is accepted as well as a DOS one.
  std::string host = drives.Host("A:\\WORK\\MAIN.C");
  EXPECT_EQ(1, dos::FileExists(host.c_str())) << host;
}

TEST_F(FileSearchTest, FolderExists) {
  struct Case {
    const char* path;
    int exists;
  };
  const Case cases[] = {
      {"A:\\WORK", 1},         {"a:\\work\\tools", 1}, {"A:\\WORK\\", 1}, {"A:\\", 1}, {"\\", 1},
      {"A:\\WORK\\MAIN.C", 0}, {"A:\\NOPE", 0},        {"A:\\NOPE\\", 0}, {"Q:\\", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.exists, dos::FolderExists(c.path));
  }
  EXPECT_EQ(0, dos::FolderExists(nullptr));
}

TEST_F(FileSearchTest, RecordStateAndNullArguments) {
  dos::FindRecord record;
  ASSERT_EQ(1, dos::FindFirst("A:\\WORK\\*.EXE", 0, &record));
  EXPECT_STREQ("FOO.EXE", record.name);
  // Steps over foo.exe, the second of the three matches, without looking at it.
  ASSERT_EQ(1, dos::FindNext(&record));
  ASSERT_EQ(1, dos::FindNext(&record));
  EXPECT_STREQ("talvo", record.name);
  EXPECT_EQ(0, dos::FindNext(&record));
  // Asking again after the end must keep giving 0.
  EXPECT_EQ(0, dos::FindNext(&record));
  // A new search starts afresh on the same record.
  ASSERT_EQ(1, dos::FindFirst("A:\\ROOT.BAT", 0, &record));
  EXPECT_STREQ("ROOT.BAT", record.name);
  EXPECT_EQ(0, dos::FindNext(&record));
  // ROOT.BAT would match here, so the 0 comes from the missing record.
  EXPECT_EQ(0, dos::FindFirst("A:\\*.*", 0, nullptr));
  EXPECT_EQ(0, dos::FindFirst(nullptr, 0, &record));
  EXPECT_EQ(0, dos::FindNext(nullptr));
}

// A folder of Linux names in UTF-8, searched from the DOS side in code page 932.
TEST(FileSearch, NamesAreShownInTheCodePage) {
  dos::TempDrives drives{"A"};
  // The second byte of the first character is 0x5C, the backslash: splitting the path byte by byte
  // would cut the name in two.
  std::string kana = "\x83\x5C\x81\x5B\x83\x58";  // "ソース" in code page 932
  std::string hyo = "\x95\x5C";                   // "表"
  for (const char* name : {"A:\\ソース.C", "A:\\表\\X.C", "A:\\イ.TXT", "A:\\café.c", "A:\\ｱｲｳ"})
    drives.WriteFile(name, "");
  std::string unnamable = drives.Root('A') + "/café.c";

  // Starts before the first search, since the message comes once and a later capture would miss
  // it.
  testing::internal::CaptureStderr();
  // These names sort alike by their code page bytes and by their UTF-8 bytes, so the list does not
  // show which of the two decides.
  EXPECT_EQ("\x83\x43.TXT/00 " + kana + ".C/00 " + hyo + "/10 \xB1\xB2\xB3/00",
            SearchAll("A:\\*.*", 0x10));
  EXPECT_EQ(kana + ".C/00", SearchAll("A:\\*.C", 0));
  EXPECT_EQ(kana + ".C/00", SearchAll(("A:\\" + kana + ".c").c_str(), 0));
  // The folder's name ends in 0x5C and a real separator follows, so only the second of the two
  // equal bytes divides the path.
  EXPECT_EQ("X.C/00", SearchAll(("A:\\" + hyo + "\\*.C").c_str(), 0));
  // The two names are 0x83 0x63 and 0x83 0x43: folding case on single bytes would turn 0x63 (c)
  // into 0x43 (C) and find the wrong file.
  EXPECT_EQ("", SearchAll("A:\\\x83\x63.TXT", 0)) << "\"ツ.TXT\" is not \"イ.TXT\"";
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("\"" + unnamable + "\" cannot be named from the DOS side"), std::string::npos)
      << said;
  // First and last place agree when the word occurs once. They would also agree if it were absent,
  // which the check above rules out. Several searches read this folder, so a message for each
  // would show here.
  EXPECT_EQ(said.find("café"), said.rfind("café")) << "said once: " << said;
}

}  // namespace
