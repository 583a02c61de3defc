/*
 * Writes made-up lookups to a cache file on a temporary drive, reads them back, then damages or
 * exposes the file and expects the reading to be refused. Stamp and Found build the entries from
 * fixed numbers, so a test can search the written text for one of them and change a single field.
 * This ties the tests to the layout of the file: its S, F and end lines and the order of the
 * fields. The last test uses no file and checks only how the place is chosen from two environment
 * variables.
 */
#include "platform/exec/programs_found.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"

namespace {

// Stamps made here differ only in inode and settled. The mode 040755 is a folder's, so Found puts
// 0100755, a plain file's, in its place for the file found.
dos::EntryStamp Stamp(unsigned long long inode, bool settled) {
  dos::EntryStamp stamp;
  stamp.device = 65024;
  stamp.inode = inode;
  stamp.mode = 040755;
  stamp.size = 4096;
  stamp.modified = {1797800384, 466677148};
  stamp.changed = {1797800385, 0};
  stamp.settled = settled;
  return stamp;
}

win::FoundBefore Found(const std::string& word, const std::string& host, win::ProgramKind kind) {
  win::FoundBefore found;
  found.word = word;
  found.pathVariable = "/usr/bin:/bin";
  found.current = "/home/me/project";
  found.beside = "/usr/local/bin";
  found.searched = {{"/home/me/project", Stamp(11, false)}, {"/usr/bin", Stamp(12, true)}};
  found.file = Stamp(13, true);
  found.file.mode = 0100755;
  found.program.error = 0;
  found.program.kind = kind;
  found.program.dosBox = kind == win::ProgramKind::Batch;
  found.program.host = host;
  return found;
}

// A failed ASSERT leaves only this helper, not the test; it stands before the loop because the
// loop indexes got.searched by want's size.
void ExpectSame(const win::FoundBefore& want, const win::FoundBefore& got) {
  EXPECT_TRUE(want.SameLookup(got)) << want.word;
  EXPECT_EQ(got.program.host, want.program.host);
  EXPECT_EQ(got.program.kind, want.program.kind);
  EXPECT_EQ(got.program.dosBox, want.program.dosBox);
  EXPECT_EQ(got.program.error, 0u);
  EXPECT_TRUE(dos::SameStamp(got.file, want.file)) << want.word;
  ASSERT_EQ(got.searched.size(), want.searched.size());
  for (size_t i = 0; i < want.searched.size(); ++i) {
    EXPECT_EQ(got.searched[i].first, want.searched[i].first);
    EXPECT_TRUE(dos::SameStamp(got.searched[i].second, want.searched[i].second)) << i;
  }
}

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writing over an existing file keeps its mode, so a case that only rewrites the text leaves the
// file 0600 and is refused for its text alone.
void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class ProgramsFoundTest : public ::testing::Test {
 protected:
  dos::TempDrives drives_{"A"};
  // Built from drives_, so it must stay declared after it: members are initialized in the order of
  // their declaration.
  std::string file_ = drives_.Root('A') + "/cache/vorlan/programs-found";
};

TEST_F(ProgramsFoundTest, WordsWrittenAreReadBackWhole) {
  std::vector<win::FoundBefore> found = {
      Found("make", "/usr/bin/make", win::ProgramKind::Linux),
      Found("BUILD.BAT", "/home/me/project/BUILD.BAT", win::ProgramKind::Batch),
      Found("lharq", "/opt/dos/LHARQ.COM", win::ProgramKind::MsDos)};
  ASSERT_TRUE(win::WriteProgramsFound(file_, found));
  struct stat info;
  ASSERT_EQ(stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "for the user alone";
  ASSERT_EQ(stat((drives_.Root('A') + "/cache/vorlan").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  std::vector<win::FoundBefore> read;
  ASSERT_TRUE(win::ReadProgramsFound(file_, nullptr, &read));
  ASSERT_EQ(read.size(), found.size());
  for (size_t i = 0; i < found.size(); ++i) ExpectSame(found[i], read[i]);

  std::vector<win::FoundBefore> one;
  ASSERT_TRUE(win::ReadProgramsFound(file_, &found[1], &one));
  ASSERT_EQ(one.size(), 1u) << "the entry of one lookup";
  ExpectSame(found[1], one[0]);
  win::FoundBefore other = found[1];
  for (std::string win::FoundBefore::*text :
       {&win::FoundBefore::word, &win::FoundBefore::pathVariable, &win::FoundBefore::current,
        &win::FoundBefore::beside}) {
    other = found[1];
    (other.*text).pop_back();  // BUILD.BA is not BUILD.BAT, /usr/bin:/bi not /usr/bin:/bin
    // Finding no match is still a good reading: the result is true, and the entry left in one by
    // the reading before it is gone.
    EXPECT_TRUE(win::ReadProgramsFound(file_, &other, &one));
    EXPECT_TRUE(one.empty()) << "another lookup: " << other.word << " " << other.pathVariable << " "
                             << other.current << " " << other.beside;
  }
}

TEST_F(ProgramsFoundTest, AWordWithATabOrALineEndIsLeftOut) {
  win::FoundBefore tab = Found("make", "/usr/bin/make", win::ProgramKind::Linux);
  tab.current = "/home/me/a\tb";
  win::FoundBefore lineEnd = Found("cc", "/usr/bin/cc", win::ProgramKind::Linux);
  // Written as it stands, this folder would break its line in two, the second part starting with F
  // and a tab like the line of a file found.
  lineEnd.searched[0].first = "/home/me/a\nF\tx";
  ASSERT_TRUE(win::WriteProgramsFound(
      file_, {tab, Found("ld", "/usr/bin/ld", win::ProgramKind::Linux), lineEnd}));
  std::vector<win::FoundBefore> read;
  ASSERT_TRUE(win::ReadProgramsFound(file_, nullptr, &read));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].word, "ld");
}

// A file that is damaged, cut short or open to others gives nothing at all.
TEST_F(ProgramsFoundTest, AFileNotWholeOrNotTheUsersOwnGivesNothing) {
  ASSERT_TRUE(
      win::WriteProgramsFound(file_, {Found("make", "/usr/bin/make", win::ProgramKind::Linux),
                                      Found("cc", "/usr/bin/cc", win::ProgramKind::Linux)}));
  const std::string good = Text(file_);
  std::string folder = drives_.Root('A') + "/cache/vorlan";
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // Two words were written, so an end line that says 3 must be refused. The heading of another
  // format is 23 characters long and replaces the first 23, which leaves everything after it
  // unchanged.
  const Case cases[] = {
      {"no file", [&] { unlink(file_.c_str()); }},
      {"cut short", [&] { Put(file_, good.substr(0, good.size() - 8)); }},
      {"without its count", [&] { Put(file_, good.substr(0, good.rfind("end "))); }},
      {"a count that differs", [&] { Put(file_, good.substr(0, good.rfind("end ")) + "end 3\n"); }},
      {"another format", [&] { Put(file_, "vorlan programs found 2" + good.substr(23)); }},
      {"a stamp damaged",
       [&] {
         std::string text = good;
         // The 10 characters replaced are the blank and the nine digits of the nanoseconds from
         // Stamp; the x keeps the length but spoils the number.
         text.replace(text.find(" 466677148"), 10, " x66677148");
         Put(file_, text);
       }},
      {"an unknown kind",
       [&] {
         std::string text = good;
         text.replace(text.find("\t0\t0\t/usr/bin/make"), 3, "\t7\t");
         Put(file_, text);
       }},
      {"a word without folders",
       [&] {
         std::string text = good;
         size_t first = text.find("\nS\t");
         // Erases from the line end before the first S line up to the one before the F line, which
         // stays, so the neighbouring lines remain whole.
         text.erase(first, text.find("\nF\t") - first);
         Put(file_, text);
       }},
      {"writable by its group", [&] { chmod(file_.c_str(), 0620); }},
      {"its folder writable by others", [&] { chmod(folder.c_str(), 0703); }},
      {"a link to the file",
       [&] {
         Put(file_ + ".real", good);
         chmod((file_ + ".real").c_str(), 0600);
         unlink(file_.c_str());
         // The target holds the good text with mode 0600 in the same folder, so being a link is
         // the only reason left to refuse it.
         ASSERT_EQ(symlink((file_ + ".real").c_str(), file_.c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    // Takes away whatever the case before left here; writing through a link would change the file
    // behind it instead.
    unlink(file_.c_str());
    Put(file_, good);
    chmod(file_.c_str(), 0600);
    chmod(folder.c_str(), 0700);
    std::vector<win::FoundBefore> read;
    // Proves the file good before the change, so that the refusal afterwards can only come from
    // the change.
    ASSERT_TRUE(win::ReadProgramsFound(file_, nullptr, &read)) << "before: " << c.what;
    c.change();
    // An entry already in the vector tells a refusal that leaves it alone from one that empties
    // it.
    std::vector<win::FoundBefore> kept = {Found("ld", "/usr/bin/ld", win::ProgramKind::Linux)};
    EXPECT_FALSE(win::ReadProgramsFound(file_, nullptr, &kept)) << c.what;
    ASSERT_EQ(kept.size(), 1u) << c.what << ": nothing taken";
    EXPECT_EQ(kept[0].word, "ld") << c.what;
  }
}

TEST(ProgramsFoundFile, IsInTheUsersCache) {
  dos::SavedEnvironment saved{"XDG_CACHE_HOME", "HOME"};
  struct Case {
    const char* cache;  // nullptr: not set
    const char* home;
    const char* file;
  };
  // A folder that is not absolute does not count: a relative cache folder falls back to HOME, and
  // a relative HOME leaves no place at all.
  const Case cases[] = {
      {"/home/me/.var/cache", "/home/me", "/home/me/.var/cache/vorlan/programs-found"},
      {nullptr, "/home/me", "/home/me/.cache/vorlan/programs-found"},
      {"relative/cache", "/home/me", "/home/me/.cache/vorlan/programs-found"},
      {nullptr, nullptr, ""},
      {"", "relative", ""},
  };
  for (const Case& c : cases) {
    c.cache ? setenv("XDG_CACHE_HOME", c.cache, 1) : unsetenv("XDG_CACHE_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(win::ProgramsFoundFile(), c.file)
        << "XDG_CACHE_HOME " << (c.cache ? c.cache : "unset") << ", HOME "
        << (c.home ? c.home : "unset");
  }
}

}  // namespace
