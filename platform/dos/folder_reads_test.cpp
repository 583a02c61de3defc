// How much of the disk a lookup by exact name touches, counted at the C library: this
// program is linked with opendir, open, stat and lstat wrapped (-Wl,--wrap).
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/file_search.h"
#include "platform/dos/folder_read_count.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"
#include "platform/dos/text_file.h"

namespace {

std::map<std::string, int>& folderReads = dos::FolderReads();
int stats = 0;                       // stat and lstat calls
std::map<std::string, int> watches;  // inotify_add_watch calls by folder

}  // namespace

extern "C" {
int __real_stat(const char* path, struct stat* info);
int __real_lstat(const char* path, struct stat* info);

int __wrap_stat(const char* path, struct stat* info) {
  ++stats;
  return __real_stat(path, info);
}
int __wrap_lstat(const char* path, struct stat* info) {
  ++stats;
  return __real_lstat(path, info);
}
int __real_inotify_add_watch(int fd, const char* path, uint32_t mask);
int __wrap_inotify_add_watch(int fd, const char* path, uint32_t mask) {
  ++watches[path];
  return __real_inotify_add_watch(fd, path, mask);
}
}

namespace {

TEST(FolderReads, ExactNameInALargeFolder) {
  dos::TempDrives drives("A");
  drives.MakeFolder("A:\\BIG");
  for (int i = 0; i < 10000; ++i)
    drives.WriteFile(("A:\\BIG\\F" + std::to_string(i) + ".TXT").c_str(), "");
  drives.WriteFile("A:\\BIG\\.hidden.pro", "");
  drives.WriteFile("A:\\BIG\\sample.pro", "");
  drives.WriteFile("A:\\BIG\\Sample.pro", "");
  std::string big = drives.Host("A:\\BIG");
  struct Case {
    const char* path;
    std::string host;    // "" for none
    int bigFolderReads;  // how often A:\BIG is read
    int mostStats;
  } cases[] = {
      {"A:\\BIG\\F5000.TXT", big + "/F5000.TXT", 0, 8},  // as written: no folder is read
      {"A:\\BIG\\.hidden.pro", big + "/.hidden.pro", 0, 8},
      // Not as written: the folder is read once, the first in byte order taken, and its
      // names answer every later name, of any length, with no case form tried.
      {"A:\\BIG\\SAMPLE.PRO", big + "/Sample.pro", 1, 8},
      {"A:\\BIG\\NEW.PRO", "", 0, 8},
      {"A:\\BIG\\LONGNAMES.TEXT", "", 0, 8},
      {"A:\\BIG\\N", "", 0, 8},
      {"A:\\big\\F5000.TXT", big + "/F5000.TXT", 0, 8},  // the folder is found in A:\, read once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    folderReads.clear();
    stats = 0;
    EXPECT_EQ(c.host.empty() ? 0 : 1, dos::FileExists(c.path));
    EXPECT_EQ(c.bigFolderReads, folderReads[big]);
    for (const auto& [folder, reads] : folderReads) EXPECT_LE(reads, 1) << "" << folder;
    EXPECT_LE(stats, c.mostStats) << "no stat for each entry";
    dos::ResolvedPath place;  // a lookup of its own: a small folder just made is read again
    ASSERT_EQ(1, dos::ResolvePath(c.path, &place));
    if (!c.host.empty()) {
      EXPECT_EQ(c.host, place.host);
    }
  }
  // A wildcard reads the folder once and looks only at the names it matches.
  folderReads.clear();
  stats = 0;
  dos::FindRecord record;
  EXPECT_EQ(0, dos::FindFirst("A:\\BIG\\*.EXE", 0, &record));
  EXPECT_EQ(1, folderReads[big]);
  EXPECT_LE(stats, 8) << "*.EXE: no stat of names it does not match";
  stats = 0;
  EXPECT_EQ(1, dos::FindFirst("A:\\BIG\\F123?.TXT", 0, &record));
  EXPECT_LE(stats, 20) << "F123?.TXT: a stat of each of the ten names it matches";
}

// Lookups that keep coming to one large folder (a program started from a work folder of
// 10,000 files, every time) read it once and keep it: later lookups cost no lstat.
TEST(FolderReads, ManyLookupsInALargeFolderReadItOnce) {
  dos::TempDrives drives("A");
  drives.MakeFolder("A:\\BIG");
  for (int i = 0; i < 10000; ++i)
    drives.WriteFile(("A:\\BIG\\F" + std::to_string(i) + ".TXT").c_str(), "");
  std::string big = drives.Host("A:\\BIG");
  folderReads.clear();
  int lastStats = 0;
  for (int i = 0; i < 200; ++i) {
    stats = 0;
    EXPECT_EQ(0, dos::FileExists("A:\\BIG\\TOOL.EXE")) << "lookup " << i;
    lastStats = stats;
  }
  EXPECT_EQ(1, folderReads[big]) << "the folder is read once";
  EXPECT_LE(lastStats, 8) << "a lookup after the read tries no case form";
}

// Runs change in a child process and waits for it: a change another program makes.
void InAnotherProcess(const std::function<void()>& change) {
  pid_t child = fork();
  if (child == 0) {
    change();
    _exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_EQ(0, status);
}

void Touch(const std::string& host) {
  if (FILE* file = fopen(host.c_str(), "w")) fclose(file);
}

// Names not there as written (files about to be made) are looked up in the names kept of
// their folder: it is read once, under whichever of its paths, yet every change another
// process makes is seen by the next lookup, whichever path names the folder.
TEST(FolderReads, NewNamesReadTheFolderOnceAndSeeEveryChange) {
  dos::TempDrives drives("A");
  drives.MakeFolder("A:\\BIG");
  for (int i = 0; i < 2000; ++i)
    drives.WriteFile(("A:\\BIG\\F" + std::to_string(i) + ".TXT").c_str(), "");
  std::string big = drives.Host("A:\\BIG");
  ASSERT_EQ(0, symlink(big.c_str(), drives.Host("A:\\LINK").c_str()));
  folderReads.clear();
  for (int i = 0; i < 20; ++i) {
    std::string folder = i % 2 ? "A:\\LINK\\" : "A:\\BIG\\";  // the same folder
    std::string name = "new" + std::to_string(i) + ".txt";
    std::string dosPath = folder + "NEW" + std::to_string(i) + ".TXT";
    SCOPED_TRACE(dosPath);
    EXPECT_EQ(0, dos::FileExists(dosPath.c_str()));
    InAnotherProcess([&] { Touch(big + "/" + name); });
    EXPECT_EQ(1, dos::FileExists(dosPath.c_str()));
    InAnotherProcess([&] { rename((big + "/" + name).c_str(), (big + "/moved.txt").c_str()); });
    EXPECT_EQ(0, dos::FileExists(dosPath.c_str()));
    EXPECT_EQ(1, dos::FileExists((folder + "MOVED.TXT").c_str()));
    InAnotherProcess([&] { unlink((big + "/moved.txt").c_str()); });
    EXPECT_EQ(0, dos::FileExists((folder + "MOVED.TXT").c_str()));
  }
  EXPECT_EQ(1, folderReads[big] + folderReads[big.substr(0, big.size() - 3) + "LINK"])
      << "the same folder, read once";
}

// A folder that another takes the place of (the one above it renamed, a new one made) is
// read again, and the new one's changes are seen.
TEST(FolderReads, AFolderReplacedIsReadAgain) {
  dos::TempDrives drives("A");
  drives.MakeFolder("A:\\P\\SUB");
  EXPECT_EQ(0, dos::FileExists("A:\\P\\SUB\\NEW.TXT"));
  ASSERT_EQ(0, rename(drives.Host("A:\\P").c_str(), drives.Host("A:\\Q").c_str()));
  drives.MakeFolder("A:\\P\\SUB");
  drives.WriteFile("A:\\Q\\SUB\\new.txt", "");  // in the old folder only
  EXPECT_EQ(0, dos::FileExists("A:\\P\\SUB\\NEW.TXT"));
  InAnotherProcess([&] { Touch(drives.Host("A:\\P\\SUB\\new.txt")); });
  EXPECT_EQ(1, dos::FileExists("A:\\P\\SUB\\NEW.TXT"));
  InAnotherProcess([&] { unlink(drives.Host("A:\\Q\\SUB\\new.txt").c_str()); });
  EXPECT_EQ(1, dos::FileExists("A:\\P\\SUB\\NEW.TXT"));
}

// A small folder, or one that stays as it was (those of PATH), is kept by its times,
// without the watch that would cost the process its end: a change another process makes
// later is seen all the same, under either path of the folder.
TEST(FolderReads, FoldersThatStayAsTheyWereAreKeptByTheirTimesAndSeeLaterChanges) {
  dos::TempDrives drives("A");
  drives.MakeFolder("A:\\OLD");
  drives.MakeFolder("A:\\MID");
  for (int i = 0; i < 1000; ++i)
    drives.WriteFile(("A:\\MID\\F" + std::to_string(i) + ".TXT").c_str(), "");
  std::string old = drives.Host("A:\\OLD");
  std::string mid = drives.Host("A:\\MID");
  ASSERT_EQ(0, symlink(mid.c_str(), drives.Host("A:\\LINK").c_str()));
  ASSERT_TRUE(dos::LetFoldersSettle({drives.Root('A'), mid, old}));
  folderReads.clear();
  watches.clear();
  EXPECT_EQ(0, dos::FileExists("A:\\OLD\\NEW.TXT"));
  EXPECT_EQ(0, dos::FileExists("A:\\OLD\\OTHER.TXT"));
  EXPECT_EQ(1, folderReads[old]);
  EXPECT_EQ(0, watches[old]);
  InAnotherProcess([&] { Touch(old + "/new.txt"); });
  EXPECT_EQ(1, dos::FileExists("A:\\OLD\\NEW.TXT"));
  InAnotherProcess([&] { unlink((old + "/new.txt").c_str()); });
  EXPECT_EQ(0, dos::FileExists("A:\\OLD\\NEW.TXT"));
  EXPECT_EQ(3, folderReads[old]) << "read again after each change";
  EXPECT_EQ(0, watches[old]);

  for (const char* path : {"A:\\MID\\NEW.TXT", "A:\\LINK\\NEW.TXT", "A:\\MID\\OTHER.TXT"}) {
    stats = 0;
    EXPECT_EQ(0, dos::FileExists(path));
    EXPECT_LE(stats, 8) << path << ": no case form tried";
  }
  EXPECT_EQ(1, folderReads[mid] + folderReads[drives.Host("A:\\LINK")]) << "read once";
  EXPECT_EQ(0, watches[mid]) << "it stood as it was";
  InAnotherProcess([&] { Touch(mid + "/New.txt"); });
  EXPECT_EQ(1, dos::FileExists("A:\\MID\\NEW.TXT"));
  dos::ResolvedPath place;
  ASSERT_EQ(1, dos::ResolvePath("A:\\LINK\\NEW.TXT", &place));
  EXPECT_EQ(drives.Host("A:\\LINK") + "/New.txt", place.host);
  InAnotherProcess([&] { unlink((mid + "/New.txt").c_str()); });
  EXPECT_EQ(0, dos::FileExists("A:\\MID\\NEW.TXT"));
}

// Names of every length: the entry found is the one of the same letters, the first in
// byte order of several, and never one that differs in anything but the case of A to Z.
TEST(FolderReads, ANameOfAnyLengthFindsItsOwnEntryAndNoOther) {
  dos::TempDrives drives("A");
  drives.MakeFolder("A:\\BIG");
  for (int i = 0; i < 3000; ++i)
    drives.WriteFile(("A:\\BIG\\F" + std::to_string(i) + ".TXT").c_str(), "");
  for (const char* name : {"a", "ab.c", "LongNameOfMany.Letters", "twin.txt", "TWIN.txt", "Twin.tx",
                           "x_1.txt", "abcdefgh.pro", "AbCdEfGhIjKl.PRO",
                           "\xe3\x83\x84"
                           "a.txt"})
    drives.WriteFile(("A:\\BIG\\" + std::string(name)).c_str(), "");
  std::string big = drives.Host("A:\\BIG");
  struct Case {
    const char* name;
    const char* found;  // "" for none
  } cases[] = {
      {"A", "a"},
      {"AB.C", "ab.c"},
      {"ab.C", "ab.c"},
      {"LONGNAMEOFMANY.LETTERS", "LongNameOfMany.Letters"},
      {"twin.TXT", "TWIN.txt"},  // two of the same letters: the first in byte order
      {"twin.txt", "twin.txt"},  // as written
      {"TWIN.TX", "Twin.tx"},
      {"X_1.TXT", "x_1.txt"},
      {"X-1.TXT", ""},
      {"ABCDEFGH.PRO", "abcdefgh.pro"},
      {"ABCDEFGH.PR", ""},
      {"ABCDEFGHIJKL.pro", "AbCdEfGhIjKl.PRO"},
      {"ABCDEFGHIJK.PRO", ""},
      {"B", ""},
      {"NEWNAMES.TXT", ""},
      {"\x83\x63"
       "A.TXT",
       "\xe3\x83\x84"
       "a.txt"},  // ツ in the code page, in UTF-8 on disk
  };
  folderReads.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stats = 0;
    dos::ResolvedPath place;
    ASSERT_EQ(1, dos::ResolvePath(("A:\\BIG\\" + std::string(c.name)).c_str(), &place));
    std::string expected = big + "/" + (c.found[0] ? c.found : c.name);
    EXPECT_EQ(expected, place.host);
    EXPECT_LE(stats, 8) << "no case form tried";
  }
  EXPECT_EQ(1, folderReads[big]);
}

// The names kept follow every change: the process's own creates, renames and deletes and
// another process's, in a small folder (kept by its times) and a large one (watched), and
// a folder replaced by a new one.
TEST(FolderReads, TheNamesKeptFollowChangesByThisProcessAndOthers) {
  for (int files : {10, 3000}) {
    SCOPED_TRACE(testing::Message() << files << " files");
    dos::TempDrives drives("A");
    drives.MakeFolder("A:\\W");
    for (int i = 0; i < files; ++i)
      drives.WriteFile(("A:\\W\\F" + std::to_string(i) + ".TXT").c_str(), "");
    drives.WriteFile("A:\\W\\twin.txt", "");
    std::string w = drives.Host("A:\\W");
    ASSERT_TRUE(dos::LetFoldersSettle({drives.Root('A'), w}));
    auto own = [](const char* path) {
      std::string why;
      auto file = dos::TextFile::CreateGeneratedFile(path, &why);
      return file && file->Close();
    };
    struct Step {
      const char* what;
      std::function<bool()> change;
      const char* path;   // then looked up
      std::string found;  // its host name, "" for none
    } steps[] = {
        {"nothing yet", [] { return true; }, "A:\\W\\NEWNAME.TXT", ""},
        {"own create", [&] { return own("A:\\W\\newname.txt"); }, "A:\\W\\NEWNAME.TXT",
         "newname.txt"},
        {"own rename",
         [] { return dos::RenameFile("A:\\W\\NEWNAME.TXT", "A:\\W\\MOVED.TXT") == 1; },
         "A:\\W\\newname.txt", ""},
        {"renamed to", [] { return true; }, "A:\\W\\moved.TXT", "MOVED.TXT"},
        {"own delete", [] { return dos::DeleteFile("A:\\W\\MOVED.TXT") == 1; }, "A:\\W\\MOVED.txt",
         ""},
        {"a twin made by another",
         [&] {
           InAnotherProcess([&] { Touch(w + "/TWIN.txt"); });
           return true;
         },
         "A:\\W\\Twin.TXT", "TWIN.txt"},
        {"another's delete",
         [&] {
           InAnotherProcess([&] { unlink((w + "/TWIN.txt").c_str()); });
           return true;
         },
         "A:\\W\\Twin.TXT", "twin.txt"},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      ASSERT_TRUE(step.change());
      dos::ResolvedPath place;
      ASSERT_EQ(1, dos::ResolvePath(step.path, &place));
      EXPECT_EQ(step.found.empty() ? "" : w + "/" + step.found,
                dos::FileExists(step.path) ? place.host : "");
    }
    // The folder replaced by another: removed with all its names and made again. (One
    // given the old one's inode number cannot be made at will: ext4 keeps a freed number
    // back for a while. Such a folder has new times, and one whose times tell nothing
    // because it changed within the two seconds is not kept by them.)
    EXPECT_EQ(1, dos::FileExists("A:\\W\\TWIN.TXT"));
    InAnotherProcess([&] {
      std::string command =
          "rm -rf '" + w + "' && mkdir '" + w + "' && touch '" + w + "/fresh.txt'";
      if (system(command.c_str()) != 0) _exit(1);
    });
    EXPECT_EQ(0, dos::FileExists("A:\\W\\TWIN.TXT"));
    EXPECT_EQ(1, dos::FileExists("A:\\W\\FRESH.TXT"));
  }
}

// A process that ends stops its watches first: one that ends with a watch in place waits
// for the kernel to let it go (some 16 ms, more than reading 50,000 names costs).
TEST(FolderReads, AProcessEndsWithNoWatchInPlace) {
  dos::TempDrives drives("A");
  drives.MakeFolder("A:\\BIG");
  for (int i = 0; i < 3000; ++i)
    drives.WriteFile(("A:\\BIG\\F" + std::to_string(i) + ".TXT").c_str(), "");
  std::string command = std::string(WATCH_REPORT) + " '" + drives.Host("A:\\BIG") + "'";
  FILE* report = popen(command.c_str(), "r");
  ASSERT_NE(nullptr, report);
  std::string said;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, report)) said += buffer;
  EXPECT_EQ(0, pclose(report));
  EXPECT_EQ("found \"\", in place 1\nat the end 0\n", said);
}

}  // namespace
