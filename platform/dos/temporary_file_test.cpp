#include "platform/dos/temporary_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>
#include <string>

#include "platform/dos/temp_drives.h"
#include "platform/dos/temporary_marks.h"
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

// The entry of process pid linked to folder's mark, as that process made it before its
// first named temporary there.
void MarkBy(const std::string& folder, pid_t pid) {
  std::string mark = folder + "/" + dos::TemporariesMark;
  close(open(mark.c_str(), O_CREAT | O_WRONLY, 0644));
  ASSERT_EQ(0, link(mark.c_str(), (mark + "." + std::to_string(pid) + "-0").c_str()));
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
  MarkBy(root, gone);
  MarkBy(root, alive);

  dos::ForgetClearedFolders();
  std::string err;
  ASSERT_TRUE(dos::ClearStaleTemporaries(root, &err)) << err;
  EXPECT_EQ(drives.ReadFile("A:\\P.PRO"), "whole old");
  EXPECT_EQ(drives.ReadFile("A:\\Q.PRO"), "whole old");
  EXPECT_EQ(drives.ReadFile("A:\\GONE.PRO"), "only copy");
  for (const std::string& name : removed) EXPECT_NE(0, access((root + "/" + name).c_str(), F_OK));
  for (const std::string& name : kept) EXPECT_EQ(0, access((root + "/" + name).c_str(), F_OK));
  // The mark stays with the live process's entry; the gone one's entry is out.
  EXPECT_EQ(dos::EntriesIn(root), 5 + static_cast<int>(std::size(kept)));
  struct stat mark;
  ASSERT_EQ(0, stat((root + "/" + dos::TemporariesMark).c_str(), &mark));
  EXPECT_EQ(mark.st_nlink, 2u);
}

// A folder is read for stale temporaries only when it is marked; once they are cleared,
// so are the entries of processes gone, and the mark when none is left. Something else
// under the mark's name is never followed nor removed.
TEST(ClearStaleTemporaries, OnlyAMarkedFolderIsRead) {
  enum Mark { None, Live, Gone, NoEntry, AFolder, ALink };
  struct Case {
    const char* name;
    Mark mark;
    bool cleared, markStays;
  } cases[] = {
      {"no mark", None, false, false},
      {"a running process's entry", Live, true, true},
      {"a gone process's entry", Gone, true, false},
      {"a mark without entries", NoEntry, true, false},
      {"a folder in the mark's place", AFolder, true, true},
      {"a link in the mark's place", ALink, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::TempDrives drives("A");
    std::string root = drives.Root('A'), mark = root + "/" + dos::TemporariesMark;
    std::string stale = Temporary("P.PRO", GonePid(), ".tmp");
    drives.WriteFile(("A:\\" + stale).c_str(), "half");
    // Elsewhere, a mark with the entry of a process gone: never touched through a link.
    drives.MakeFolder("A:\\ELSE");
    std::string elsewhere = drives.Host("A:\\ELSE");
    MarkBy(elsewhere, GonePid());
    if (c.mark == Live) MarkBy(root, getppid());
    if (c.mark == Gone) MarkBy(root, GonePid());
    if (c.mark == NoEntry) close(open(mark.c_str(), O_CREAT | O_WRONLY, 0644));
    if (c.mark == AFolder) mkdir(mark.c_str(), 0755);
    if (c.mark == ALink) {
      ASSERT_EQ(0, symlink((elsewhere + "/" + dos::TemporariesMark).c_str(), mark.c_str()));
    }
    dos::ForgetClearedFolders();
    std::string err;
    ASSERT_TRUE(dos::ClearStaleTemporaries(root, &err)) << err;
    EXPECT_EQ(access((root + "/" + stale).c_str(), F_OK) != 0, c.cleared);
    struct stat info;
    EXPECT_EQ(lstat(mark.c_str(), &info) == 0, c.markStays);
    EXPECT_EQ(dos::EntriesIn(elsewhere), 2) << "the mark elsewhere and its entry";
  }
}

// While a save holds a named temporary its folder is marked by this process; the mark
// goes with the temporary.
TEST(MarkFolder, ThisProcessMarksForEachTemporaryUntilTheLastIsGone) {
  dos::TempDrives drives("A");
  std::string root = drives.Root('A'), mark = root + "/" + dos::TemporariesMark, err;
  pid_t other = getppid();
  MarkBy(root, other);  // another process's save, under way
  ASSERT_TRUE(dos::MarkFolder(root, &err)) << err;
  ASSERT_TRUE(dos::MarkFolder(root, &err)) << err;
  struct stat info;
  ASSERT_EQ(0, stat(mark.c_str(), &info));
  EXPECT_EQ(info.st_nlink, 3u) << "the mark, the other's entry and this process's one";
  EXPECT_TRUE(dos::MarkShows(root));
  EXPECT_TRUE(dos::UnmarkFolder(root, &err)) << err;
  ASSERT_EQ(0, stat(mark.c_str(), &info));
  EXPECT_EQ(info.st_nlink, 3u) << "one temporary is still there";
  EXPECT_TRUE(dos::UnmarkFolder(root, &err)) << err;
  ASSERT_EQ(0, stat(mark.c_str(), &info));
  EXPECT_EQ(info.st_nlink, 2u) << "the other's entry keeps the mark";
  ASSERT_EQ(0, unlink((mark + "." + std::to_string(other) + "-0").c_str()));
  ASSERT_TRUE(dos::MarkFolder(root, &err)) << err;
  EXPECT_TRUE(dos::UnmarkFolder(root, &err)) << err;
  EXPECT_FALSE(dos::MarkShows(root)) << "the last entry out takes the mark with it";
}

// Where the file system has no hard links the mark holds a byte and stands for good: a
// process marks nothing more, and takes nothing away.
TEST(MarkFolder, AMarkForGoodStays) {
  dos::TempDrives drives("A");
  std::string root = drives.Root('A'), err;
  drives.WriteFile((std::string("A:\\") + dos::TemporariesMark).c_str(), "x");
  ASSERT_TRUE(dos::MarkFolder(root, &err)) << err;
  EXPECT_TRUE(dos::UnmarkFolder(root, &err)) << err;
  EXPECT_EQ(dos::EntriesIn(root), 1);
  EXPECT_TRUE(dos::MarkShows(root));
}

// A copy that cannot go back stays, and the failure names it.
TEST(ClearStaleTemporaries, ACopyThatCannotGoBackStaysAndIsReported) {
  dos::TempDrives drives("A");
  std::string root = drives.Root('A');
  drives.MakeFolder("A:\\P.PRO");  // the name is now a folder
  pid_t gone = GonePid();
  std::string copy = Temporary("P.PRO", gone, ".old");
  drives.WriteFile(("A:\\" + copy).c_str(), "old");
  MarkBy(root, gone);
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
