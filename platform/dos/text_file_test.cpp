/*
 * Runs TextFile on real files in drives made by TempDrives, checking the bytes and folder entries
 * left on the host as well as the return values. The reading tests mostly go through ReadAll,
 * which puts a bar after the text of each successful ReadLine, so an expected string shows where
 * every call stopped. The saving tests compare the old file, the new one and the number of entries
 * around Close, since a temporary left behind would raise that number. The save that runs out of
 * room happens in a forked child, which keeps its file size limit away from the test process.
 */
#include "platform/dos/text_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/last_error.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"

namespace {

// Every line ReadLine gives for the file, with a buffer of size bytes.
std::string ReadAll(const char* path, int size = 256) {
  auto file = dos::TextFile::OpenForRead(path);
  if (!file) return "(not opened)";
  std::string text;
  std::vector<char> buffer(size);
  while (file->ReadLine(buffer.data(), size)) text += std::string(buffer.data()) + "|";
  EXPECT_EQ(1, file->Close());
  return text;
}

using dos::EntriesIn;

TEST(TextFile, ReadsDosAndLinuxLineEndsAlike) {
  dos::TempDrives drives("A");
  struct Case {
    const char* name;
    std::string bytes;
    std::string lines;
  };
  // In CTRLZMID.TXT the LF is found first and would end the line, but the Ctrl-Z before it then
  // cuts the text to "on" and takes the line end back. Its literal is split because the e would
  // otherwise be read as another hex digit of the escape.
  const Case cases[] = {
      {"CRLF.TXT", "-NSAMPLE\r\n-WA:\\WORK\r\n", "-NSAMPLE\n|-WA:\\WORK\n|"},
      {"LF.TXT", "-NSAMPLE\n-WA:\\WORK\n", "-NSAMPLE\n|-WA:\\WORK\n|"},
      {"NOEND.TXT", "one\r\ntwo", "one\n|two|"},
      {"CTRLZ.TXT", "one\r\n\x1atwo\r\n", "one\n|"},
      {"CTRLZMID.TXT",
       "on\x1a"
       "e\r\n",
       "on|"},
      {"BARECR.TXT", "a\rb\r\n", "ab\n|"},
      {"EMPTY.TXT", "", ""},
      {"ONLYZ.TXT", "\x1a", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drives.WriteFile((std::string("A:\\") + c.name).c_str(), c.bytes);
    EXPECT_EQ(c.lines, ReadAll(c.name));
  }
}

TEST(TextFile, LongLinesComeInPiecesWithinTheBuffer) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\LONG.TXT", "abcdefg\r\nxy\r\n");
  // A buffer of 4 leaves 3 bytes a call besides the NUL. The third call takes "g", CR and LF and
  // stores two bytes; for the next line it takes "xy" and CR, and the dropped CR leaves room to
  // fetch the LF in the same call.
  EXPECT_EQ("abc|def|g\n|xy\n|", ReadAll("LONG.TXT", 4));
  auto file = dos::TextFile::OpenForRead("LONG.TXT");
  ASSERT_TRUE(file);
  char buffer[4] = {'#', '#', '#', '#'};
  // Size 1 has room for the NUL alone, so the result is 0 although the file has not ended. Size 0
  // and a null buffer return before anything is stored.
  EXPECT_EQ(0, file->ReadLine(buffer, 1));
  EXPECT_EQ('\0', buffer[0]);
  EXPECT_EQ('#', buffer[1]);
  EXPECT_EQ(0, file->ReadLine(buffer, 0));
  EXPECT_EQ(0, file->ReadLine(nullptr, 4));
  EXPECT_EQ(0, file->Write("x")) << "a file opened for reading takes no writes";
}

TEST(TextFile, OpenForReadFailures) {
  dos::TempDrives drives("A");
  drives.MakeFolder("A:\\WORK");
  const char* cases[] = {"MISSING.TXT", "WORK", "C:\\X.TXT", "", "A:\\NOPE\\X.TXT"};
  // Without err and code, every failure also passes through the checks for null result pointers.
  for (const char* path : cases) EXPECT_FALSE(dos::TextFile::OpenForRead(path)) << path;
  EXPECT_FALSE(dos::TextFile::OpenForRead(nullptr));
}

TEST(TextFile, FindsTheFileWithoutRegardToCase) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\work\\sample.pro", "-Nx\n");
  EXPECT_EQ("-Nx\n|", ReadAll("A:\\WORK\\SAMPLE.PRO"));
}

TEST(TextFile, WritesCrLf) {
  dos::TempDrives drives("A");
  std::string why;
  auto file = dos::TextFile::CreateGeneratedFile("A:\\_B_A_C_K.BAT", &why);
  ASSERT_TRUE(file);
  EXPECT_EQ(1, file->Write("LHA a SAMPLE MAIN.C \n"));
  EXPECT_EQ(1, file->Write("COPY SAMPLE.LZH B:\\BACK\\SAMPLE00.LZH\nDEL SAMPLE.LZH"));
  EXPECT_EQ(1, file->Write("\n"));
  // A null text is turned away before the save is touched, so it does not count as a failed write
  // and Close still succeeds.
  EXPECT_EQ(0, file->Write(nullptr));
  EXPECT_EQ(1, file->Close());
  // The first Close moved the save out of the object; the second finds neither a file nor a save
  // and fails.
  EXPECT_EQ(0, file->Close()) << "a second Close";
  EXPECT_EQ("LHA a SAMPLE MAIN.C \r\nCOPY SAMPLE.LZH B:\\BACK\\SAMPLE00.LZH\r\nDEL SAMPLE.LZH\r\n",
            drives.ReadFile("A:\\_B_A_C_K.BAT"));
}

TEST(TextFile, GeneratedFileReplacesTheFileFoundWithoutRegardToCase) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\test.pro", "old old old");
  std::string why;
  auto file = dos::TextFile::CreateGeneratedFile("TEST.PRO", &why);
  ASSERT_TRUE(file);
  file->Write("new\n");
  EXPECT_EQ(1, file->Close());
  EXPECT_EQ("new\r\n", drives.ReadFile("A:\\test.pro"));
  EXPECT_EQ("", drives.ReadFile("A:\\TEST.PRO"));
}

TEST(TextFile, CreateRefusesReadOnlyFilesFoldersAndAbsentDrives) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\LOCKED.PRO", "keep");
  chmod(drives.Host("A:\\LOCKED.PRO").c_str(), 0444);
  drives.MakeFolder("A:\\WORK");
  // The reason is kept as the last error text, which TALVO shows after a failed save.
  struct Case {
    const char* path;
    const char* reason;
  } cases[] = {
      {"LOCKED.PRO", "Permission denied"},
      {"WORK", "Is a directory"},
      {"C:\\X.PRO", "Invalid drive specification"},
      {"A:\\NOPE\\X.PRO", "No such file or directory"},
      {"", "Invalid drive specification"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string err;
    EXPECT_FALSE(dos::TextFile::CreateGeneratedFile(c.path, &err));
    EXPECT_EQ(c.reason, err);
    // Cleared so that the second check cannot pass on the reason left by the first.
    err.clear();
    EXPECT_FALSE(dos::TextFile::CreateUserFile(c.path, &err));
    EXPECT_EQ(c.reason, err);
  }
  EXPECT_EQ("keep", drives.ReadFile("A:\\LOCKED.PRO"));
  EXPECT_EQ(2, EntriesIn(drives.Root('A'))) << "no temporary file is left";
}

TEST(TextFile, ReplacingSaveKeepsPermissionsAndTakesTheOldFilesPlace) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\sample.pro", "old\r\n");
  chmod(drives.Host("A:\\sample.pro").c_str(), 0640);
  std::string why;
  auto file = dos::TextFile::CreateUserFile("A:\\SAMPLE.PRO", &why);
  ASSERT_TRUE(file);
  file->Write("new\n");
  EXPECT_EQ("old\r\n", drives.ReadFile("A:\\sample.pro")) << "untouched until Close";
  EXPECT_EQ(1, file->Close());
  EXPECT_EQ("new\r\n", drives.ReadFile("A:\\sample.pro"));
  struct stat info;
  ASSERT_EQ(0, stat(drives.Host("A:\\sample.pro").c_str(), &info));
  // The mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID and
  // sticky.
  EXPECT_EQ(0640u, info.st_mode & 07777);
  EXPECT_EQ(1, EntriesIn(drives.Root('A')));

  // A new file gets the name as written.
  file = dos::TextFile::CreateUserFile("A:\\New.Pro", &why);
  ASSERT_TRUE(file);
  file->Write("x\n");
  EXPECT_EQ(1, file->Close());
  EXPECT_EQ("x\r\n", drives.ReadFile("A:\\New.Pro"));
}

TEST(TextFile, AbandonedReplacingSaveLeavesTheOldFile) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\SAMPLE.PRO", "old\r\n");
  {
    std::string why;
    auto file = dos::TextFile::CreateUserFile("SAMPLE.PRO", &why);
    ASSERT_TRUE(file);
    // The block ends without Close, so the save is destroyed uncommitted.
    file->Write("half");
  }
  EXPECT_EQ("old\r\n", drives.ReadFile("A:\\SAMPLE.PRO"));
  EXPECT_EQ(1, EntriesIn(drives.Root('A')));
}

TEST(TextFile, FailedReplacingSaveLeavesTheOldFile) {
  dos::TempDrives drives("A");
  std::string old(4096, 'o');
  drives.WriteFile("A:\\SAMPLE.PRO", old);
  // The child may write no more than 1000 bytes a file: the save runs out of room.
  pid_t child = fork();
  if (child == 0) {
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which would end the child; ignored, it lets the
    // write fail with an error that Close can report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string why;
    auto file = dos::TextFile::CreateUserFile("SAMPLE.PRO", &why);
    if (!file) _exit(2);
    file->Write(std::string(3000, 'n').c_str());
    // The child answers through its status: 0 when Close reported the failure, 1 when it claimed
    // success, 2 when the save could not begin. With _exit it runs none of the exit handlers
    // inherited from the test process.
    _exit(file->Close() == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "Close must report the failed save";
  EXPECT_EQ(old, drives.ReadFile("A:\\SAMPLE.PRO"));
  EXPECT_EQ(1, EntriesIn(drives.Root('A')));
}

}  // namespace
