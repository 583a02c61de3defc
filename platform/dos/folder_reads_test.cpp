// How much of the disk a lookup by exact name touches, counted at the C library: this
// program is linked with opendir, stat and lstat wrapped (-Wl,--wrap).
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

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
  std::string big = drives.Host("A:\\BIG");
  struct Case {
    const char* path;
    int exists;
    int bigFolderReads;  // how often A:\BIG is read
  } cases[] = {
      {"A:\\BIG\\F5000.TXT", 1, 0},  // as written: no folder is read
      {"A:\\BIG\\.hidden.pro", 1, 0},
      {"A:\\BIG\\SAMPLE.PRO", 1, 1},  // without regard to case: one read
      {"A:\\BIG\\NEW.PRO", 0, 1},
      {"A:\\big\\F5000.TXT", 1, 0},  // the folder is found in A:\, read once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    folderReads.clear();
    stats = 0;
    EXPECT_EQ(c.exists, dos::FileExists(c.path));
    EXPECT_EQ(c.bigFolderReads, folderReads[big]);
    for (const auto& [folder, reads] : folderReads) EXPECT_LE(reads, 1) << "" << folder;
    EXPECT_LE(stats, 8) << "no stat for each entry";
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

}  // namespace
