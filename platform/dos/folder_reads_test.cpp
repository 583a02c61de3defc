// How much of the disk a lookup by exact name touches, counted at the C library: this
// program is linked with opendir, stat and lstat wrapped (-Wl,--wrap).
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include "platform/dos/dos_path.h"
#include "platform/dos/file_search.h"
#include "platform/dos/temp_drives.h"

namespace {

std::map<std::string, int> folderReads;  // opendir calls by folder
int stats = 0;                           // stat and lstat calls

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
    dos::ResolvedPath place;
    ASSERT_EQ(1, dos::ResolvePath(c.path, &place));
    EXPECT_EQ(c.host.empty() ? 0 : 1, dos::FileExists(c.path));
    if (!c.host.empty()) {
      EXPECT_EQ(c.host, place.host);
    }
    EXPECT_EQ(c.bigFolderReads, folderReads[big]);
    for (const auto& [folder, reads] : folderReads) EXPECT_LE(reads, 1) << "" << folder;
    EXPECT_LE(stats, 2 * c.mostStats) << "no stat for each entry";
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
// their folder: it is read once, yet every change another process makes is seen by the
// next lookup, whichever path names the folder.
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
  EXPECT_EQ(1, folderReads[big]);
  EXPECT_EQ(1, folderReads[big.substr(0, big.size() - 3) + "LINK"]);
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

}  // namespace
