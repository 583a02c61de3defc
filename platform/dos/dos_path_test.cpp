#include "platform/dos/dos_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"

namespace {

class DosPathTest : public testing::Test {
 protected:
  // Three files differ in case alone, so an exact match can be told from a match that ignores
  // case; this needs a host file system that distinguishes case. sample.lzh has a single spelling,
  // so asking for SAMPLE.LZH must give the name on disk.
  void SetUp() override {
    drives.MakeFolder("A:\\WORK\\SUB");
    drives.WriteFile("A:\\sample.lzh", "x");
    drives.WriteFile("A:\\BOTH.TXT", "upper");
    drives.WriteFile("A:\\Both.txt", "mixed");
    drives.WriteFile("A:\\both.txt", "lower");
    ASSERT_EQ(1, dos::ChangeFolder("A:\\WORK"));
  }
  dos::TempDrives drives{"AB"};
};

TEST_F(DosPathTest, ResolvesDosPaths) {
  struct Case {
    const char* path;
    int drive;
    const char* folder;
  };
  const Case cases[] = {
      {"A:\\WORK\\", 0, "\\WORK"},
      {"A:\\work\\sub", 0, "\\WORK\\SUB"},
      {"A:SUB", 0, "\\WORK\\SUB"},
      {"SUB", 0, "\\WORK\\SUB"},
      {"A:", 0, "\\WORK"},
      {".", 0, "\\WORK"},
      {"\\", 0, "\\"},
      {"A:\\..", 0, "\\"},
      {"A:\\WORK\\..\\..\\..", 0, "\\"},
      {"..\\..\\x.c", 0, "\\x.c"},
      {"A:/WORK/SUB/", 0, "\\WORK\\SUB"},
      {"a:\\WORK/sub\\.\\MAIN.C", 0, "\\WORK\\SUB\\MAIN.C"},
      {"A:\\SAMPLE.LZH", 0, "\\sample.lzh"},
      {"A:\\NEW\\File.Txt", 0, "\\NEW\\File.Txt"},
      {"A:\\NEW\\..\\WORK", 0, "\\WORK"},
      {"A:\\BOTH.TXT", 0, "\\BOTH.TXT"},
      {"A:\\both.txt", 0, "\\both.txt"},
      {"A:\\BOTH.txt", 0, "\\BOTH.TXT"},  // no exact match: the first in byte order
      {"B:NAME", 1, "\\NAME"},
      {"b:\\", 1, "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    dos::ResolvedPath place;
    ASSERT_EQ(1, dos::ResolvePath(c.path, &place));
    EXPECT_EQ(c.drive, place.drive);
    EXPECT_EQ(c.folder, place.folder);
    // The expected host path is built from the expected folder, not from the result, so a wrong
    // folder cannot confirm itself.
    std::string dosPath = std::string(1, static_cast<char>('A' + c.drive)) + ":" + c.folder;
    EXPECT_EQ(drives.Host(dosPath.c_str()), place.host);
    EXPECT_EQ(place.host, dos::HostPathOf(c.path));
  }
}

TEST_F(DosPathTest, RefusesAbsentDrivesAndBadPaths) {
  // The refusals come from different checks: "" has no first character, "1:\X" and "::" have no
  // drive letter before the colon, and C: and Y: are proper letters that are not mapped.
  const char* cases[] = {"", "C:\\X", "C:", "1:\\X", "::", "Y:WORK"};
  for (const char* path : cases) {
    dos::ResolvedPath place;
    // 7 is neither the default -1 nor a drive in these cases, so any write to the record on
    // failure shows.
    place.drive = 7;
    EXPECT_EQ(0, dos::ResolvePath(path, &place)) << path;
    EXPECT_EQ(7, place.drive) << path << ": the record is left alone";
    EXPECT_EQ("", dos::HostPathOf(path)) << path;
  }
  dos::ResolvedPath place;
  EXPECT_EQ(0, dos::ResolvePath(nullptr, &place));
  EXPECT_EQ(0, dos::ResolvePath("A:\\", nullptr));
}

TEST_F(DosPathTest, LinuxPathsLieOnTheDriveWithTheLongestPrefix) {
  struct Case {
    std::string path;
    int drive;
    std::string folder;
    std::string host;
  };
  std::string a = drives.Root('A');
  // Z: is "/" here and takes whatever A: does not hold. The last case adds "x" straight to A's
  // root: the text begins with that root, but the name goes on, so the path belongs to Z:. The
  // "/../A" case relies on the root folder itself being named A.
  const Case cases[] = {
      {"/usr/bin", 25, "\\usr\\bin", "/usr/bin"},
      {"/usr/./lib/../bin/", 25, "\\usr\\bin", "/usr/bin"},
      {"/", 25, "\\", "/"},
      {a, 0, "\\", a},
      {a + "/WORK/SUB", 0, "\\WORK\\SUB", a + "/WORK/SUB"},
      {a + "/work", 0, "\\work", a + "/work"},  // a Linux path is taken as written
      {a + "/../A", 0, "\\", a},
      {a + "x/y", 25, "\\" + a.substr(1) + "x\\y", a + "x/y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    dos::ResolvedPath place;
    ASSERT_EQ(1, dos::ResolvePath(c.path.c_str(), &place));
    std::string folder = c.folder;
    // Some expected folders contain the temporary root, which is written with "/"; the MS-DOS form
    // has backslashes throughout.
    for (char& ch : folder) {
      if (ch == '/') ch = '\\';
    }
    EXPECT_EQ(c.drive, place.drive);
    EXPECT_EQ(folder, place.folder);
    EXPECT_EQ(c.host, place.host);
  }
}

TEST_F(DosPathTest, DosPathOfHostPaths) {
  std::string a = drives.Root('A');
  struct Case {
    std::string host;
    std::string dos;
  };
  std::string onZ = "Z:" + a + "x";
  for (char& ch : onZ) {
    if (ch == '/') ch = '\\';
  }
  const Case cases[] = {
      {"/usr/local/bin/talvo", "Z:\\usr\\local\\bin\\talvo"},
      {"/", "Z:\\"},
      {a, "A:\\"},
      {a + "/WORK/MAIN.C", "A:\\WORK\\MAIN.C"},
      {drives.Root('B') + "/", "B:\\"},
      {a + "x", onZ},
      {"relative/path", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(c.dos, dos::DosPathOf(c.host.c_str()));
  }
  EXPECT_EQ("", dos::DosPathOf(nullptr));
}

// A Linux folder named "x\y" beside a folder x holding y: the MS-DOS form "\x\y" would
// name x/y, so the folder named "x\y" has none, and its Linux path stands for it.
TEST_F(DosPathTest, ANameWithABackslashKeepsItsLinuxPath) {
  std::string a = drives.Root('A');
  drives.MakeFolder("A:\\x\\y");  // x/y, the place a wrong form would name
  std::string odd = a + "/x\\y";
  ASSERT_EQ(0, mkdir(odd.c_str(), 0755));
  ASSERT_EQ(0, mkdir((odd + "/SUB").c_str(), 0755));
  // Exists so that the later ChangeFolder("z\\w") fails because the name is split at the
  // backslash, and not because nothing is there.
  ASSERT_EQ(0, mkdir((odd + "/z\\w").c_str(), 0755));

  struct Case {
    std::string linuxPath;
    std::string dosForm;  // what DosPathOf gives
  } cases[] = {
      {odd, odd},
      {odd + "/SAMPLE.PRO", odd + "/SAMPLE.PRO"},
      {a + "/x/y/SAMPLE.PRO", "A:\\x\\y\\SAMPLE.PRO"},
      {a + "/WORK", "A:\\WORK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linuxPath);
    EXPECT_EQ(c.dosForm, dos::DosPathOf(c.linuxPath.c_str()));
    // The round trip must lead back to the same place, whichever of the two forms DosPathOf chose.
    EXPECT_EQ(c.linuxPath, dos::HostPathOf(dos::DosPathOf(c.linuxPath.c_str()).c_str()));
  }

  // As the current folder: relative names are taken from it, and it is told as its
  // Linux path, to a started program as well.
  ASSERT_EQ(1, dos::ChangeFolder(odd.c_str()));
  char current[512];
  ASSERT_EQ(1, dos::GetCurrentFolder(current, sizeof current));
  EXPECT_EQ(odd, current);
  struct Relative {
    const char* path;
    std::string host;
  } relative[] = {
      {"SAMPLE.PRO", odd + "/SAMPLE.PRO"},   {"sub\\B.C", odd + "/SUB/B.C"},
      {"..\\A.TXT", a + "/A.TXT"},           {".\\..\\x\\y", a + "/x/y"},
      {"A:SAMPLE.PRO", odd + "/SAMPLE.PRO"}, {"\\x\\y", a + "/x/y"},
  };
  // ".." has to remove "x\y" as one name. Split at its backslash, it would count as two, and
  // "..\A.TXT" would end up in x instead of A's root.
  for (const Relative& r : relative) EXPECT_EQ(r.host, dos::HostPathOf(r.path)) << r.path;
  EXPECT_EQ(0, dos::ChangeFolder("z\\w")) << "no MS-DOS name reaches z\\w";
  ASSERT_EQ(1, dos::ChangeFolder("SUB"));
  ASSERT_EQ(1, dos::GetCurrentFolder(current, sizeof current));
  EXPECT_EQ(odd + "/SUB", current);

  // Moves to B: because InitDrives takes the current drive's folder from the working folder;
  // DOS_FOLDERS is used for A: only while another drive is current.
  dos::SelectDrive(1);
  EXPECT_EQ(odd + "/SUB", dos::DriveFolder(0));
  dos::InitDrives();  // as a started program: A:'s folder comes from DOS_FOLDERS
  EXPECT_EQ(odd + "/SUB", dos::DriveFolder(0));
  dos::SelectDrive(0);
  ASSERT_EQ(1, dos::GetCurrentFolder(current, sizeof current));
  EXPECT_EQ(odd + "/SUB", current);
}

// Names in code page 932 on the DOS side and in UTF-8 on disk (bytes from the cp932 codec).
const std::string kHyo = "\x95\x5C";                                // "表": trail 0x5C
const std::string kSource = "\x83\x5C\x81\x5B\x83\x58";             // "ソース"
const std::string kTsu = "\x83\x63";                                // "ツ": trail "c"
const std::string kI = "\x83\x43";                                  // "イ": trail "C"
const std::string kFourKanji = "\x95\x5C\x8E\xA6\x90\xDD\x92\xE8";  // "表示設定"

TEST_F(DosPathTest, JapaneseNamesReachTheirLinuxFiles) {
  std::string a = drives.Root('A');
  ASSERT_EQ(0, mkdir((a + "/表").c_str(), 0755));
  ASSERT_EQ(0, mkdir((a + "/café").c_str(), 0755));
  for (const char* name : {"/表/ソース.c", "/イ.TXT", "/ｱｲｳ.TXT", "/①.C", "/表示設定.TXT"})
    drives.WriteFile(("A:" + std::string(name)).c_str(), "");

  struct Case {
    std::string path;    // a DOS path in code page 932
    std::string host;    // what it reaches below A:'s root
    std::string folder;  // its MS-DOS form: the names on disk in code page 932
  } cases[] = {
      {"A:\\" + kHyo + "\\" + kSource + ".C", "/表/ソース.c", "\\" + kHyo + "\\" + kSource + ".c"},
      {"A:/" + kHyo + "/" + kSource + ".c", "/表/ソース.c", "\\" + kHyo + "\\" + kSource + ".c"},
      {"A:\\" + kI + ".txt", "/イ.TXT", "\\" + kI + ".TXT"},
      {"A:\\" + kTsu + ".TXT", "/ツ.TXT", "\\" + kTsu + ".TXT"},  // never "イ.TXT"
      {"A:\\\xB1\xB2\xB3.txt", "/ｱｲｳ.TXT", "\\\xB1\xB2\xB3.TXT"},
      {"A:\\\x87\x40.c", "/①.C", "\\\x87\x40.C"},
      {"A:\\" + kFourKanji + ".txt", "/表示設定.TXT", "\\" + kFourKanji + ".TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.path));
    dos::ResolvedPath place;
    ASSERT_EQ(1, dos::ResolvePath(c.path.c_str(), &place));
    EXPECT_EQ(a + c.host, place.host);
    EXPECT_EQ(c.folder, place.folder);
    EXPECT_EQ("A:" + c.folder, dos::DosPathOf(place.host.c_str()));
  }
  dos::ResolvedPath none;
  EXPECT_EQ(0, dos::ResolvePath("A:\\AB\x83", &none)) << "a lone lead byte names no host file";

  // The current folder, in the code page, and names relative to it.
  ASSERT_EQ(1, dos::ChangeFolder(("A:\\" + kHyo).c_str()));
  char current[512];
  ASSERT_EQ(1, dos::GetCurrentFolder(current, sizeof current));
  EXPECT_EQ("A:\\" + kHyo, current);
  EXPECT_EQ(a + "/表/ソース.c", dos::HostPathOf((kSource + ".C").c_str()));
  char working[512];
  ASSERT_NE(nullptr, getcwd(working, sizeof working));
  EXPECT_EQ(a + "/表", working) << "the host working folder follows";

  // A name code page 932 cannot hold ("é") has no MS-DOS form: its Linux path stands in.
  EXPECT_EQ(a + "/café/X.C", dos::DosPathOf((a + "/café/X.C").c_str()));
  ASSERT_EQ(1, dos::ChangeFolder((a + "/café").c_str()));
  ASSERT_EQ(1, dos::GetCurrentFolder(current, sizeof current));
  EXPECT_EQ(a + "/café", current);
  EXPECT_EQ(a + "/café/X.C", dos::HostPathOf("X.C"));
}

TEST(IsDosPath, DriveOrBackslash) {
  struct Case {
    const char* word;
    int dos;
  };
  const Case cases[] = {
      {"A:\\X", 1},  {"b:", 1},         {"z:name", 1}, {"WORK\\A.C", 1}, {"\\", 1},
      {"MAIN.C", 0}, {"-k", 0},         {"/C", 0},     {"/usr/bin", 0},  {"1:X", 0},
      {"", 0},       {"\x83\x5C.C", 0},  // "ソ.C": its 0x5C is a trail byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(c.dos, dos::IsDosPath(c.word));
  }
  EXPECT_EQ(0, dos::IsDosPath(nullptr));
}

}  // namespace
