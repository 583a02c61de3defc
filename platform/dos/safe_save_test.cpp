/*
 * Runs both kinds of save on real files and checks where the bytes land, what the file keeps of
 * its links, owner and mode, and which reason a refusal gives. Save takes one file through
 * opening, Write and Commit, and Names then lists the folder, so that a leftover temporary file
 * shows as an extra name. UserFile cases come with one link and with several, because the link
 * count decides between replacing the file and rewriting it in place. Saves that must hit a file
 * size limit run in a child process, which reports through its exit status.
 */
#include "platform/dos/safe_save.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"

namespace {

// Saves bytes into path with the given kind of save. Returns false and sets *err when
// the save cannot begin, a write fails or Commit fails.
using Opener = std::unique_ptr<dos::SafeSave> (*)(const char*, std::string*);
// The chain stops at the first step that fails, so err holds that step's reason. The save ends on
// return, which removes the temporary file of a failed one before the caller lists the folder.
bool Save(Opener open, const char* path, const std::string& bytes, std::string* err) {
  std::unique_ptr<dos::SafeSave> save = open(path, err);
  return save && save->Write(bytes.data(), bytes.size(), err) && save->Commit(err);
}

// The names in host folder, "." and ".." left out, in byte order and joined by blanks:
// shows a temporary file left behind.
std::string Names(const std::string& folder) {
  // Read straight from the host, since readdir also gives names that begin with a dot, as the
  // temporary ones do (".NAME.pid-n.tmp").
  DIR* dir = opendir(folder.c_str());
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order. In byte order capitals come before "_", so "_b_a_c_k.bat" is listed
  // after "HARD.BAT".
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : " ") + name;
  return out;
}

// Describes a link itself, not what it leads to. When lstat fails the result stays all zero, which
// passes neither for a link nor for a regular file.
struct stat Lstat(const std::string& host) {
  struct stat info = {};
  lstat(host.c_str(), &info);
  return info;
}

// Runs body in a child that may write no file larger than limit bytes, with SIGXFSZ as
// it comes: the exit status of body, or 100 + the signal that ended the child.
int InChildWithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
  // The limit is lowered in a child because it holds for the whole process, and an ordinary user
  // cannot raise the hard limit again.
  pid_t child = fork();
  if (child == 0) {
    struct rlimit rl = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    // body must return less than 100, or its status could be taken for a signal.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(SafeSave, UserFileIsWrittenWhereItsNameLeads) {
  dos::TempDrives drives("A");
  std::string root = drives.Root('A');
  drives.WriteFile("A:\\REAL\\SAMPLE.PRO", "old");
  drives.WriteFile("A:\\SHARED.PRO", "old");
  chmod(drives.Host("A:\\SHARED.PRO").c_str(), 0640);
  // Two names for one file make UserFile rewrite it in place; a rename would leave the other name
  // with the old bytes.
  ASSERT_EQ(link(drives.Host("A:\\SHARED.PRO").c_str(), drives.Host("A:\\OTHER.PRO").c_str()), 0);
  ASSERT_EQ(symlink("REAL/SAMPLE.PRO", drives.Host("A:\\REL.PRO").c_str()), 0);
  ASSERT_EQ(
      symlink(drives.Host("A:\\REAL\\SAMPLE.PRO").c_str(), drives.Host("A:\\ABS.PRO").c_str()), 0);
  // Two links in a row: FollowLinks goes from CHAIN.PRO to REL.PRO and from there to
  // REAL/SAMPLE.PRO.
  ASSERT_EQ(symlink("REL.PRO", drives.Host("A:\\CHAIN.PRO").c_str()), 0);
  // The link's target does not exist, so the save must create NEW.PRO inside REAL and not beside
  // the link.
  ASSERT_EQ(symlink("REAL/NEW.PRO", drives.Host("A:\\DANGLING.PRO").c_str()), 0);
  struct Case {
    const char* path;   // saved through this name
    const char* lands;  // the file that gets the bytes
  } cases[] = {
      {"A:\\REL.PRO", "A:\\REAL\\SAMPLE.PRO"},   {"A:\\ABS.PRO", "A:\\REAL\\SAMPLE.PRO"},
      {"A:\\CHAIN.PRO", "A:\\REAL\\SAMPLE.PRO"}, {"A:\\DANGLING.PRO", "A:\\REAL\\NEW.PRO"},
      {"A:\\SHARED.PRO", "A:\\OTHER.PRO"},       {"A:\\other.pro", "A:\\SHARED.PRO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string err;
    // The path itself is the content. Three cases land in SAMPLE.PRO, and bytes left by an earlier
    // one would not match.
    ASSERT_TRUE(Save(dos::SafeSave::UserFile, c.path, c.path, &err)) << err;
    EXPECT_EQ(c.path, drives.ReadFile(c.lands));
  }
  for (const char* link : {"A:\\REL.PRO", "A:\\ABS.PRO", "A:\\CHAIN.PRO", "A:\\DANGLING.PRO"}) {
    EXPECT_TRUE(S_ISLNK(Lstat(drives.Host(link)).st_mode)) << link << " is still a link";
  }
  // Still two links and the old mode: the file was rewritten, not replaced.
  EXPECT_EQ(2u, Lstat(drives.Host("A:\\SHARED.PRO")).st_nlink);
  EXPECT_EQ(0640u, Lstat(drives.Host("A:\\SHARED.PRO")).st_mode & 07777);
  EXPECT_EQ("ABS.PRO CHAIN.PRO DANGLING.PRO OTHER.PRO REAL REL.PRO SHARED.PRO", Names(root));
  EXPECT_EQ("NEW.PRO SAMPLE.PRO", Names(drives.Host("A:\\REAL")));
}

TEST(SafeSave, GeneratedFileReplacesTheEntryAndNeverWritesThroughALink) {
  dos::TempDrives drives("AB");
  drives.WriteFile("B:\\BASHRC", "keep");
  drives.WriteFile("A:\\HARD.BAT", "keep");
  ASSERT_EQ(symlink(drives.Host("B:\\BASHRC").c_str(), drives.Host("A:\\_b_a_c_k.bat").c_str()), 0);
  // A link to a folder is no folder to lstat, so the save is not refused, and the rename takes the
  // place of the link itself.
  ASSERT_EQ(symlink(drives.Host("B:\\").c_str(), drives.Host("A:\\FOLDER.INI").c_str()), 0);
  ASSERT_EQ(symlink("NOWHERE", drives.Host("A:\\DANGLING.INI").c_str()), 0);
  ASSERT_EQ(link(drives.Host("A:\\HARD.BAT").c_str(), drives.Host("B:\\HARD.BAT").c_str()), 0);
  for (const char* path : {"_B_A_C_K.BAT", "FOLDER.INI", "DANGLING.INI", "HARD.BAT"}) {
    SCOPED_TRACE(path);
    std::string err;
    EXPECT_TRUE(Save(dos::SafeSave::GeneratedFile, path, "new", &err)) << err;
    std::string host = drives.Host((std::string("A:\\") + path).c_str());
    // The save finds the entry without regard to case and keeps the spelling it has on disk.
    if (std::string(path) == "_B_A_C_K.BAT") host = drives.Host("A:\\_b_a_c_k.bat");
    EXPECT_TRUE(S_ISREG(Lstat(host).st_mode));
    // HARD.BAT had two links; a count of 1 shows that the name now belongs to a new file, while
    // the one on B: keeps the old bytes.
    EXPECT_EQ(1u, Lstat(host).st_nlink);
  }
  EXPECT_EQ("new", drives.ReadFile("A:\\_b_a_c_k.bat"));
  EXPECT_EQ("keep", drives.ReadFile("B:\\BASHRC"));
  EXPECT_EQ("keep", drives.ReadFile("B:\\HARD.BAT"));
  EXPECT_EQ("BASHRC HARD.BAT", Names(drives.Root('B')));
  EXPECT_EQ("DANGLING.INI FOLDER.INI HARD.BAT _b_a_c_k.bat", Names(drives.Root('A')));
}

TEST(SafeSave, RootSavingAUsersFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\SAMPLE.PRO", "old");
  std::string host = drives.Host("A:\\SAMPLE.PRO");
  ASSERT_EQ(0, chown(host.c_str(), dos::OrdinaryUser, dos::OrdinaryUser));
  chmod(host.c_str(), 0604);
  // The inode number tells a rewrite in place, which keeps it, from a replacement. Root is not the
  // owner here, so UserFile must rewrite.
  ino_t before = Lstat(host).st_ino;
  std::string err;
  ASSERT_TRUE(Save(dos::SafeSave::UserFile, "SAMPLE.PRO", "new", &err)) << err;
  EXPECT_EQ("new", drives.ReadFile("A:\\SAMPLE.PRO"));
  struct stat after = Lstat(host);
  EXPECT_EQ(before, after.st_ino);
  EXPECT_EQ(dos::OrdinaryUser, after.st_uid);
  EXPECT_EQ(dos::OrdinaryUser, after.st_gid);
  EXPECT_EQ(0604u, after.st_mode & 07777);
  EXPECT_EQ("SAMPLE.PRO", Names(drives.Root('A'))) << "the copy of the old bytes is gone";

  // Root's own file of another group: replaced by a new file that keeps the group.
  drives.WriteFile("A:\\GROUP.PRO", "old");
  std::string group = drives.Host("A:\\GROUP.PRO");
  // Owner root and a single link lead to the replacing save, which has to hand the old group to
  // the new file before it takes the name.
  ASSERT_EQ(0, chown(group.c_str(), 0, dos::OrdinaryUser));
  chmod(group.c_str(), 0660);
  ASSERT_TRUE(Save(dos::SafeSave::UserFile, "GROUP.PRO", "new", &err)) << err;
  EXPECT_EQ("new", drives.ReadFile("A:\\GROUP.PRO"));
  EXPECT_EQ(dos::OrdinaryUser, Lstat(group).st_gid);
  EXPECT_EQ(0660u, Lstat(group).st_mode & 07777);
  EXPECT_EQ("GROUP.PRO SAMPLE.PRO", Names(drives.Root('A')));
}

TEST(SafeSave, RefusedSavesSayWhyAndTouchNothing) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\LOCKED.PRO", "keep");
  chmod(drives.Host("A:\\LOCKED.PRO").c_str(), 0444);
  drives.MakeFolder("A:\\WORK");
  mkfifo(drives.Host("A:\\PIPE.PRO").c_str(), 0666);
  // A link to itself: FollowLinks gives up after 40 rounds with ELOOP.
  ASSERT_EQ(symlink("LOOP.PRO", drives.Host("A:\\LOOP.PRO").c_str()), 0);
  struct Case {
    const char* path;
    const char* user;       // the reason a user file's save gives
    const char* generated;  // the reason a generated file's gives; "" when it is written
  } cases[] = {
      {"LOCKED.PRO", "Permission denied", "Permission denied"},
      {"WORK", "Is a directory", "Is a directory"},
      {"PIPE.PRO", "Not a regular file", "Not a regular file"},
      {"LOOP.PRO", "Too many levels of symbolic links", ""},
      {"C:\\X.PRO", "Invalid drive specification", "Invalid drive specification"},
      {"A:\\NOPE\\X.PRO", "No such file or directory", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string err;
    EXPECT_FALSE(dos::SafeSave::UserFile(c.path, &err));
    EXPECT_EQ(c.user, err);
    // GeneratedFile does not follow links, so it would replace LOOP.PRO; skipping it keeps the
    // link for the list of names below.
    if (c.generated[0] == '\0') continue;
    EXPECT_FALSE(dos::SafeSave::GeneratedFile(c.path, &err));
    EXPECT_EQ(c.generated, err);
  }
  EXPECT_EQ("keep", drives.ReadFile("A:\\LOCKED.PRO"));
  EXPECT_EQ("LOCKED.PRO LOOP.PRO PIPE.PRO WORK", Names(drives.Root('A')));
}

// The file size limit makes a write fail like a full disk: never a signal that ends the
// program, never a half-written file, nothing left behind, "File too large" as reason.
TEST(SafeSave, FileSizeLimitFailsTheSaveCleanly) {
  dos::TempDrives drives("A");
  // The limit is 1000 bytes and each save brings 3000. That is below the 65536 at which a
  // replacing save writes early, so the failure comes at Commit. USER.PRO stops in its temporary
  // file. LINKED.PRO gets its 500 old bytes copied, fails while being rewritten and has them put
  // back. BIG.PRO fails at the copy, before the file itself is touched.
  struct Case {
    const char* name;
    Opener open;
    const char* other;  // a second link to the file, "" for none
    size_t oldSize;
  } cases[] = {
      {"USER.PRO", dos::SafeSave::UserFile, "", 500},
      {"LINKED.PRO", dos::SafeSave::UserFile, "LINK2.PRO", 500},
      {"SMALL.PRO", dos::SafeSave::UserFile, "LINK3.PRO", 50},  // the copy fits, the save not
      {"BIG.PRO", dos::SafeSave::UserFile, "LINK4.PRO", 5000},  // not even the copy fits
      {"_B_A_C_K.BAT", dos::SafeSave::GeneratedFile, "", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("A:\\") + c.name;
    std::string old(c.oldSize, 'o');
    drives.WriteFile(path.c_str(), old);
    std::string other = std::string("A:\\") + c.other;
    if (c.other[0]) {
      ASSERT_EQ(link(drives.Host(path.c_str()).c_str(), drives.Host(other.c_str()).c_str()), 0);
    }
    // Taken before the save, so the list must be the same afterwards, second link included.
    std::string expected = Names(drives.Root('A'));
    int result = InChildWithFileSizeLimit(1000, [&] {
      std::string err;
      if (Save(c.open, path.c_str(), std::string(3000, 'n'), &err)) return 1;
      return err == "File too large" ? 0 : 2;
    });
    EXPECT_EQ(0, result) << "1: saved, 2: another reason, 100 + n: ended by signal n";
    EXPECT_EQ(old, drives.ReadFile(path.c_str()));
    EXPECT_EQ(expected, Names(drives.Root('A')));
  }
  // The signal is back as it was once the save is over.
  std::string after = drives.Host("A:\\AFTER.TXT");
  // The two bytes saved fit the limit of 10, and the save is over when Save returns. The 100 bytes
  // written next pass the limit and must end the child by SIGXFSZ; status 4 would mean the signal
  // was still ignored.
  EXPECT_EQ(100 + SIGXFSZ, InChildWithFileSizeLimit(10, [&] {
              std::string err;
              Save(dos::SafeSave::UserFile, "A:\\AFTER.PRO", "12", &err);
              FILE* file = fopen(after.c_str(), "w");
              if (!file) return 3;
              fputs(std::string(100, 'x').c_str(), file);
              fflush(file);
              return 4;
            }));
}

TEST(SafeSave, AbandonedOrFailedSavesLeaveTheOldFile) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\ONE.PRO", "old");
  drives.WriteFile("A:\\TWO.PRO", "old");
  ASSERT_EQ(link(drives.Host("A:\\TWO.PRO").c_str(), drives.Host("A:\\TWIN.PRO").c_str()), 0);
  // ONE.PRO has one link and is replaced; TWO.PRO has two and is rewritten in place.
  for (const char* path : {"ONE.PRO", "TWO.PRO"}) {
    SCOPED_TRACE(path);
    std::string err;
    {
      // The inner block ends this save without a Commit, so its destructor has to remove the
      // temporary file.
      std::unique_ptr<dos::SafeSave> save = dos::SafeSave::UserFile(path, &err);
      ASSERT_TRUE(save) << err;
      EXPECT_TRUE(save->Write("half", 4, &err)) << err;
    }
    EXPECT_EQ("old", drives.ReadFile((std::string("A:\\") + path).c_str()));
    std::unique_ptr<dos::SafeSave> save = dos::SafeSave::UserFile(path, &err);
    ASSERT_TRUE(save) << err;
    EXPECT_TRUE(save->Write("new", 3, &err)) << err;
    EXPECT_TRUE(save->Commit(&err)) << err;
    // The first Commit closed the save without an error of its own, so later calls report EBADF.
    EXPECT_FALSE(save->Commit(&err)) << "a second Commit";
    EXPECT_FALSE(save->Write("x", 1, &err)) << "no writes after Commit";
    EXPECT_EQ("Bad file descriptor", err) << "a closed save, as a closed file";
  }
  // TWIN.PRO is the same file as TWO.PRO, so it shows the new bytes only if the save kept the
  // link.
  EXPECT_EQ("new", drives.ReadFile("A:\\TWIN.PRO"));
  EXPECT_EQ("ONE.PRO TWIN.PRO TWO.PRO", Names(drives.Root('A')));
}

}  // namespace
