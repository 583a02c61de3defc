// How much of the disk a lookup by exact name touches, counted at the C library: this
// program is linked with opendir, stat and lstat wrapped (-Wl,--wrap).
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
#include "platform/dos/file_search.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"

namespace {

std::map<std::string, int> folderReads;  // opendir calls by folder
int stats = 0;                           // stat and lstat calls
std::map<std::string, int> watches;      // inotify_add_watch calls by folder

}  // namespace

extern "C" {
DIR* __real_opendir(const char* name);
int __real_stat(const char* path, struct stat* info);
int __real_lstat(const char* path, struct stat* info);

DIR* __wrap_opendir(const char* name) {
  ++folderReads[name];
  return __real_opendir(name);
}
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
      // Not as written, few letters: each of the 512 case forms is tried, the first in
      // byte order taken, and the folder is not read.
      {"A:\\BIG\\SAMPLE.PRO", big + "/Sample.pro", 0, 512 + 8},
      {"A:\\BIG\\NEW.PRO", "", 0, 64 + 8},
      // Too many letters to try every form: one read, and its names are kept.
      {"A:\\BIG\\LONGNAMES.TEXT", "", 1, 8},
      {"A:\\BIG\\NEWNAME.PRO", "", 0, 8},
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

// Lookups that keep coming to one large folder not read yet (a program started from a
// work folder of 10,000 files, every time) try case forms only until they have cost what
// a read does; then the folder is read once and kept, and later lookups cost no lstat.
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
  EXPECT_EQ(1, folderReads[big]) << "the folder is read once, after some lookups";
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
  // Its case forms are tried until they reach the cost of a read, on whichever path
  // that happens.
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
// later is seen all the same. In a folder of some size that stays as it was (/usr/bin),
// the case forms of a name are tried once, and what they found is kept the same way.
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

  stats = 0;
  EXPECT_EQ(0, dos::FileExists("A:\\MID\\NEW.TXT"));
  EXPECT_GE(stats, 64) << "each case form of NEW.TXT tried";
  for (const char* again : {"A:\\MID\\NEW.TXT", "A:\\LINK\\NEW.TXT"}) {
    stats = 0;
    EXPECT_EQ(0, dos::FileExists(again));
    EXPECT_LE(stats, 8) << again << ": the forms are known, under either path";
  }
  InAnotherProcess([&] { Touch(mid + "/New.txt"); });
  EXPECT_EQ(1, dos::FileExists("A:\\MID\\NEW.TXT"));
  dos::ResolvedPath place;
  ASSERT_EQ(1, dos::ResolvePath("A:\\LINK\\NEW.TXT", &place));
  EXPECT_EQ(drives.Host("A:\\LINK") + "/New.txt", place.host);
  InAnotherProcess([&] { unlink((mid + "/New.txt").c_str()); });
  EXPECT_EQ(0, dos::FileExists("A:\\MID\\NEW.TXT"));
  EXPECT_EQ(0, folderReads[mid]) << "a few names never read it";
  EXPECT_EQ(0, watches[mid]);
}

}  // namespace
