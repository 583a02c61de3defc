/*
 * Checks that files which cannot be read are refused at once and with a reason, while regular
 * files and names not there yet pass. The first test runs CheckReadableFile in a forked child for
 * each row: the verdict comes back as the exit status, the reason through a pipe. The second calls
 * TextFile::OpenForRead in the test process itself.
 */
#include "platform/dos/readable_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"
#include "platform/dos/text_file.h"

namespace dos {
namespace {

struct Fixture {
  const char* name;
  const char* path;
  int expected;
  const char* reason;  // "" when none is given
};

// A file the owner may not read, a folder, a FIFO, a device and wildcard names; the
// checks run as nobody, since root would read the write-only file all the same.
TEST(CheckReadableFile, RefusesWhatCannotBeReadAndNeverWaits) {
  TempDrives drives("A");
  std::string root = drives.Root('A');
  // The child runs as another user and must be able to pass through both folders:
  // CheckReadableFile takes a failed stat for a new file and would accept the refused rows.
  chmod(root.substr(0, root.rfind('/')).c_str(), 0755);
  chmod(root.c_str(), 0755);
  drives.WriteFile("A:\\PLAIN.PRO", "-NPLAIN\r\n");
  drives.WriteFile("A:\\WRITE.PRO", "-NSECRET\r\n");
  chmod(drives.Host("A:\\WRITE.PRO").c_str(), 0222);
  drives.MakeFolder("A:\\FOLDER.PRO");
  ASSERT_EQ(mkfifo(drives.Host("A:\\PIPE.PRO").c_str(), 0666), 0);
  const Fixture fixtures[] = {
      {"regular file", "A:\\PLAIN.PRO", 1, ""},
      {"found without regard to case", "a:\\plain.pro", 1, ""},
      {"new file", "A:\\NEW.PRO", 1, ""},
      {"new file in a missing folder", "A:\\NO\\NEW.PRO", 1, ""},
      {"absent drive", "Q:\\NEW.PRO", 1, ""},
      {"write-only file", "A:\\WRITE.PRO", 0, "Permission denied"},
      {"folder", "A:\\FOLDER.PRO", 0, "Is a directory"},
      {"FIFO", "A:\\PIPE.PRO", 0, "Not a regular file"},
      {"device", "/dev/null", 0, "Not a regular file"},
      {"terminal device", "/dev/tty", 0, ""},  // no terminal here: refused all the same
      {"star", "A:\\*.PRO", 0, "A file name cannot hold * or ?"},
      {"question mark", "A:\\PLAIN.PR?", 0, "A file name cannot hold * or ?"},
      {"wildcard folder", "A:\\F*\\X.PRO", 0, "A file name cannot hold * or ?"},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(10);  // a check that waits on the FIFO ends the child instead of the test
      close(report[0]);
      // 3 and 4 match no expected value, so a child that could not do its work is not taken for a
      // verdict.
      if (!BecomeOrdinaryUser()) _exit(3);
      std::string err;
      int result = CheckReadableFile(f.path, &err) ? 1 : 0;
      ssize_t written = write(report[1], err.data(), err.size());
      _exit(written == static_cast<ssize_t>(err.size()) ? result : 4);
    }
    // With the parent's write end closed, read returns 0 once a child that had no reason to tell
    // exits; otherwise it would wait forever.
    close(report[1]);
    char reason[128] = "";
    ssize_t length = read(report[0], reason, sizeof reason - 1);
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the check did not end by itself";
    EXPECT_EQ(WEXITSTATUS(status), f.expected);
    std::string told(reason, length > 0 ? length : 0);
    if (f.expected == 0) {
      EXPECT_FALSE(told.empty());
    }
    // The terminal row leaves its reason open, so only a non-empty text is asked of it.
    if (f.reason[0] != '\0') {
      EXPECT_EQ(told, f.reason);
    }
  }
}

// The FIFO has no writer, so an open that waited would hang here.
TEST(OpenForRead, RefusesAFifoAndAFolderWithoutWaiting) {
  TempDrives drives("A");
  ASSERT_EQ(mkfifo(drives.Host("A:\\PIPE.PRO").c_str(), 0666), 0);
  drives.MakeFolder("A:\\FOLDER");
  drives.WriteFile("A:\\PLAIN.TXT", "line\r\n");
  EXPECT_EQ(TextFile::OpenForRead("A:\\PIPE.PRO"), nullptr);
  EXPECT_EQ(TextFile::OpenForRead("A:\\FOLDER"), nullptr);
  std::unique_ptr<TextFile> file = TextFile::OpenForRead("A:\\PLAIN.TXT");
  ASSERT_NE(file, nullptr);
  char line[16];
  EXPECT_EQ(file->ReadLine(line, sizeof line), 1);
  EXPECT_STREQ(line, "line\n");
}

}  // namespace
}  // namespace dos
