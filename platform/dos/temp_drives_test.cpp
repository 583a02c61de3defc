#include "platform/dos/temp_drives.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// A folder outside the drives, with a file and a folder of its own that links inside the
// drives point at.
class Outside {
 public:
  Outside() {
    char pattern[] = "/tmp/outside.XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "";
    std::ofstream(folder + "/FILE") << "kept";
    chmod((folder + "/FILE").c_str(), 0444);
    mkdir((folder + "/SUB").c_str(), 0555);
  }
  ~Outside() {
    chmod((folder + "/SUB").c_str(), 0755);
    dos::RemoveHostTree(folder);
  }
  std::string folder;
};

// Clearing the drives removes what a test made unreadable or unwritable, and changes
// nothing that a link inside them points at.
TEST(TempDrives, ClearingRemovesLockedFoldersAndNeverFollowsLinks) {
  Outside outside;
  ASSERT_FALSE(outside.folder.empty());
  std::string base;
  {
    dos::TempDrives drives("A");
    base = drives.Root('A').substr(0, drives.Root('A').rfind('/'));
    drives.WriteFile("A:\\LOCKED\\DEEP\\F.TXT", "x");
    chmod(drives.Host("A:\\LOCKED\\DEEP").c_str(), 0);
    chmod(drives.Host("A:\\LOCKED").c_str(), 0500);
    ASSERT_EQ(0, symlink((outside.folder + "/FILE").c_str(), drives.Host("A:\\TOFILE").c_str()));
    ASSERT_EQ(0, symlink((outside.folder + "/SUB").c_str(), drives.Host("A:\\TODIR").c_str()));
    ASSERT_EQ(0, symlink("/nowhere", drives.Host("A:\\DANGLING").c_str()));
  }
  EXPECT_FALSE(Exists(base));
  EXPECT_EQ(0444u, ModeOf(outside.folder + "/FILE"));
  EXPECT_EQ(0555u, ModeOf(outside.folder + "/SUB"));
  std::string kept;
  std::ifstream(outside.folder + "/FILE") >> kept;
  EXPECT_EQ("kept", kept);
}

// As the fuzz targets empty their drives between inputs.
TEST(RemoveHostTree, KeepFolderEmptiesItAndKeepsIt) {
  Outside outside;
  dos::RemoveHostTree(outside.folder, true);
  EXPECT_TRUE(Exists(outside.folder));
  EXPECT_FALSE(Exists(outside.folder + "/FILE"));
  EXPECT_FALSE(Exists(outside.folder + "/SUB"));
}

}  // namespace
