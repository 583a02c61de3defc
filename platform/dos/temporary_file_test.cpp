#include "platform/dos/temporary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>
#include <string>

#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"

namespace {

// The id of a process that has ended.
pid_t GonePid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

std::string Temporary(const char* base, pid_t pid, const char* suffix) {
  return std::string(".") + base + "." + std::to_string(pid) + "-0" + suffix;
}

// A killed save leaves its temporaries; the next program that looks at the folder puts
// an ".old" copy back (through every hard link) and removes both kinds. A live process's
// temporaries and names of another form stay.
TEST(ClearStaleTemporaries, RestoresOldCopiesAndRemovesTheRest) {
  dos::TempDrives drives("A");
  std::string root = drives.Root('A');
  pid_t gone = GonePid();
  pid_t alive = getppid();
  drives.WriteFile("A:\\P.PRO", "half");  // a rewrite cut short
  ASSERT_EQ(0, link((root + "/P.PRO").c_str(), (root + "/Q.PRO").c_str()));
  drives.WriteFile(("A:\\" + Temporary("P.PRO", gone, ".old")).c_str(), "whole old");
  drives.WriteFile(("A:\\" + Temporary("GONE.PRO", gone, ".old")).c_str(), "only copy");
  const std::string removed[] = {Temporary("_B_A_C_K.BAT", gone, ".tmp")};
  const std::string kept[] = {Temporary("R.PRO", alive, ".tmp"), Temporary("R.PRO", alive, ".old"),
                              ".R.PRO.x-0.tmp", ".R.PRO.12.tmp", ".hidden"};
  for (const std::string& name : removed) drives.WriteFile(("A:\\" + name).c_str(), "");
  for (const std::string& name : kept) drives.WriteFile(("A:\\" + name).c_str(), "");

  dos::ForgetClearedFolders();
  std::string err;
  ASSERT_TRUE(dos::ClearStaleTemporaries(root, &err)) << err;
  EXPECT_EQ(drives.ReadFile("A:\\P.PRO"), "whole old");
  EXPECT_EQ(drives.ReadFile("A:\\Q.PRO"), "whole old");
  EXPECT_EQ(drives.ReadFile("A:\\GONE.PRO"), "only copy");
  for (const std::string& name : removed) EXPECT_NE(0, access((root + "/" + name).c_str(), F_OK));
  for (const std::string& name : kept) EXPECT_EQ(0, access((root + "/" + name).c_str(), F_OK));
  EXPECT_EQ(dos::EntriesIn(root), 3 + static_cast<int>(std::size(kept)));
}

// A copy that cannot go back stays, and the failure names it.
TEST(ClearStaleTemporaries, ACopyThatCannotGoBackStaysAndIsReported) {
  dos::TempDrives drives("A");
  std::string root = drives.Root('A');
  drives.MakeFolder("A:\\P.PRO");  // the name is now a folder
  std::string copy = Temporary("P.PRO", GonePid(), ".old");
  drives.WriteFile(("A:\\" + copy).c_str(), "old");
  dos::ForgetClearedFolders();
  std::string err;
  EXPECT_FALSE(dos::ClearStaleTemporaries(root, &err));
  EXPECT_EQ(err, "cannot restore P.PRO: Is a directory (its old bytes stay in " + copy + ")");
  EXPECT_EQ(drives.ReadFile(("A:\\" + copy).c_str()), "old");
}

// A new file comes into place whole with Place, and leaves nothing without it.
TEST(NewFileBeside, PlacesWholeOrLeavesNothing) {
  dos::TempDrives drives("A");
  std::string root = drives.Root('A');
  drives.WriteFile("A:\\F.TXT", "old");
  {
    dos::NewFileBeside file;
    std::string err;
    ASSERT_TRUE(file.Create(root + "/F.TXT", 0644, &err)) << err;
    ASSERT_EQ(3, write(file.descriptor(), "new", 3));
    EXPECT_EQ(dos::EntriesIn(root), 1);  // unnamed while it is written
  }
  EXPECT_EQ(drives.ReadFile("A:\\F.TXT"), "old");
  EXPECT_EQ(dos::EntriesIn(root), 1);
  dos::NewFileBeside file;
  std::string err;
  ASSERT_TRUE(file.Create(root + "/F.TXT", 0644, &err)) << err;
  ASSERT_EQ(3, write(file.descriptor(), "new", 3));
  ASSERT_TRUE(file.Place(&err)) << err;
  EXPECT_EQ(drives.ReadFile("A:\\F.TXT"), "new");
  EXPECT_EQ(dos::EntriesIn(root), 1);
}

}  // namespace
