/*
 * Checks the drive table against real folders, real environment variables and real processes. A
 * test prepares folders, sets DOS_DRIVES, DOS_FOLDERS or the host working folder, and where it
 * changes those inputs calls InitDrives again before looking at the results. What the dos
 * functions answer is then compared with getcwd and with the variables they rewrite. A separate
 * report program, started with fork and exec, shows what a started program inherits. The working
 * folder and the environment belong to the whole process, so set-up has to come before InitDrives
 * and the order of steps inside a test matters.
 */
#include "platform/dos/drives.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"

namespace {

// Asks the kernel rather than the dos functions, so a test can tell when the two disagree. Empty
// when getcwd fails.
std::string WorkingFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// The "(unset)" text keeps a missing variable apart from an empty one, and avoids building a
// std::string from null.
std::string Env(const char* name) {
  const char* value = getenv(name);
  return value ? value : "(unset)";
}

// Starts the report program, which calls InitDrives (unless told "lazy") and prints
// what it inherited.
std::string ChildReport(const char* mode = nullptr) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "";
  pid_t child = fork();
  if (child == 0) {
    // The report goes to standard output, so the pipe's write end takes the place of descriptor 1,
    // which survives the exec.
    dup2(pipeEnds[1], 1);
    close(pipeEnds[0]);
    // A null mode ends the argument list right there, so the program then gets no argument besides
    // its name.
    execl(DRIVE_REPORT, DRIVE_REPORT, mode, static_cast<char*>(nullptr));
    // Reached when the exec fails. _exit leaves without flushing the stdio buffers copied from the
    // parent, which would otherwise print test output twice.
    _exit(127);
  }
  // While the parent holds a write end, read would wait for more data instead of returning 0 once
  // the child is done.
  close(pipeEnds[1]);
  std::string out;
  char buffer[512];
  ssize_t n;
  while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  // Waiting comes after reading to the end: a child with more output than the pipe holds would
  // block, and an earlier wait would not return. The status is not passed on, so a program that
  // fails to start shows up as an empty report.
  waitpid(child, &status, 0);
  return out;
}

// Runs the report program with DOS_DRIVES set to table; *errors gets its standard error.
std::string ChildReportWith(const std::string& table, std::string* errors) {
  std::string file = WorkingFolder() + "/errors.txt";
  std::string saved = Env("DOS_DRIVES");
  setenv("DOS_DRIVES", table.c_str(), 1);
  // Text still buffered must leave before descriptor 2 changes, or it would land in the file and
  // be taken for the child's.
  fflush(stderr);
  int kept = dup(2);
  FILE* sink = fopen(file.c_str(), "w");
  // The descriptor itself is redirected, since a started program inherits descriptors and not this
  // process's FILE objects.
  dup2(fileno(sink), 2);
  std::string out = ChildReport();
  dup2(kept, 2);
  close(kept);
  fclose(sink);
  setenv("DOS_DRIVES", saved.c_str(), 1);
  // ChildReport has waited for the child by now, so everything it wrote is in the file.
  FILE* in = fopen(file.c_str(), "r");
  errors->clear();
  for (int c; (c = fgetc(in)) != EOF;) *errors += static_cast<char>(c);
  fclose(in);
  unlink(file.c_str());
  return out;
}

// Each bad entry must give exactly one line, in the order of the table, while the good entry for
// A: keeps working.
TEST(Drives, BadDriveEntriesAreReportedAndIgnored) {
  dos::TempDrives drives("A");
  // Gives the E= case a path that exists but is no folder, so its reason differs from that of a
  // missing one.
  drives.WriteFile("A:\\FILE", "");
  std::string a = drives.Root('A');
  struct Case {
    std::string entry;
    const char* why;
  } cases[] = {
      {"C:/tmp", "Not of the form X=folder"},
      {"C=", "No folder after the = sign"},
      {"1=/tmp", "Not of the form X=folder"},
      {"=x", "Not of the form X=folder"},
      {"bad", "Not of the form X=folder"},
      {"D=" + a + "/NO_SUCH", "No such file or directory"},
      {"E=" + a + "/FILE", "Not a directory"},
      {"F=NO_SUCH", "No such file or directory"},
      {"G=" + a + "\nH=/", "No such file or directory"},
      {"J=~/NO_SUCH", "~ is not expanded: give the whole folder, such as /home/me/dos"},
  };
  std::string table = "A=" + a, expected;
  for (const Case& c : cases) {
    // Semicolons on both sides leave empty entries in the table ("...;C:/tmp;;C=;..."), which must
    // pass without a report.
    table += ";" + c.entry + ";";
    std::string shown = c.entry;
    // A line break inside an entry is shown as '?', so the report stays on one line. It does not
    // split the entry either: "H=/" after the break must not map H:.
    for (char& ch : shown) {
      if (ch == '\n') ch = '?';
    }
    expected += "dos_drive_report: DOS_DRIVES entry \"" + shown + "\" ignored: " + c.why + "\n";
  }
  std::string errors;
  std::string report = ChildReportWith(table, &errors);
  EXPECT_EQ(expected, errors);
  // The line break in front ties the match to the start of a line, so an "A " elsewhere in the
  // report does not count.
  EXPECT_NE(std::string::npos, report.find("\nA " + a + " \\\n")) << report;
  EXPECT_NE(std::string::npos, report.find("\nZ / ")) << report;
  for (char letter : std::string("CDEFGHJ")) {
    EXPECT_EQ(std::string::npos, report.find(std::string("\n") + letter + " ")) << letter;
  }
  // Only good entries are handed on, so a started program reports nothing again.
  ChildReportWith("A=" + a + ";Z=/", &errors);
  EXPECT_EQ("", errors);
}

TEST(Drives, StartUpTableFromTheEnvironment) {
  dos::TempDrives drives("A");
  drives.MakeFolder("A:\\WORK\\Sub");
  drives.MakeFolder("A:\\NESTED\\IN");
  // C: is relative to the working folder (A:\WORK\Sub), D: lies inside A:, Z: is left out.
  ASSERT_EQ(0, chdir(drives.Root('A').c_str()));
  std::string table =
      "A=" + drives.Root('A') + "/;c=..;D=" + drives.Root('A') + "/NESTED;bad;=x;E=;";
  setenv("DOS_DRIVES", table.c_str(), 1);
  // PWD is left naming A:'s root while the working folder moves on to WORK/Sub. The expected
  // current folder follows the real working folder, not this variable.
  setenv("PWD", drives.Root('A').c_str(), 1);
  ASSERT_EQ(0, chdir("WORK/Sub"));
  dos::InitDrives();

  EXPECT_EQ(drives.Root('A'), dos::DriveRoot(0));
  // From A:'s WORK/Sub, ".." is WORK; the lower-case letter in the entry counts as C.
  EXPECT_EQ(drives.Root('A') + "/WORK", dos::DriveRoot(2));
  EXPECT_EQ(drives.Root('A') + "/NESTED", dos::DriveRoot(3));
  EXPECT_EQ("/", dos::DriveRoot(25));
  EXPECT_EQ(0, dos::DriveExists(1));
  EXPECT_EQ(0, dos::DriveExists(4));
  EXPECT_EQ(0, dos::DriveExists(26));
  EXPECT_EQ(0, dos::DriveExists(-1));
  EXPECT_EQ("", dos::DriveRoot(1));
  EXPECT_EQ("", dos::DriveFolder(1));
  // The longest prefix of the working folder is C:.
  EXPECT_EQ(2, dos::CurrentDrive());
  EXPECT_EQ("C:\\Sub", dos::CurrentFolder());
  EXPECT_EQ("\\", dos::DriveFolder(0));
  // The table is handed on with absolute folders, since ".." would mean another place to a program
  // started elsewhere. The trailing slash and the bad entries are gone, and the implied Z: is
  // written out.
  EXPECT_EQ("A=" + drives.Root('A') + ";C=" + drives.Root('A') + "/WORK;D=" + drives.Root('A') +
                "/NESTED;Z=/",
            Env("DOS_DRIVES"));
  EXPECT_EQ("A=\\;C=\\Sub;D=\\;Z=\\", Env("DOS_FOLDERS"));

  // NESTED/IN lies below the roots of A:, D: and Z:, and D:'s is the longest, hence "D:\IN". This
  // time PWD names a folder that does not exist.
  ASSERT_EQ(0, chdir(drives.Root('A').c_str()));
  setenv("PWD", "/nonexistent", 1);
  ASSERT_EQ(0, chdir("NESTED/IN"));
  dos::InitDrives();
  EXPECT_EQ("D:\\IN", dos::CurrentFolder());
}

TEST(Drives, WithoutDosDrivesEverythingIsOnZ) {
  dos::TempDrives drives("A");
  dos::SavedEnvironment saved{"XDG_CONFIG_HOME"};
  setenv("XDG_CONFIG_HOME", drives.Root('A').c_str(), 1);  // no VORLAN.INI there
  unsetenv("DOS_DRIVES");
  dos::InitDrives();
  EXPECT_EQ(25, dos::CurrentDrive());
  std::string expected = "Z:" + drives.Root('A');
  // Z: stands for "/", so the whole host path follows the colon with its slashes turned round:
  // "/tmp/x" reads "Z:\tmp\x".
  for (char& c : expected) {
    if (c == '/') c = '\\';
  }
  EXPECT_EQ(expected, dos::CurrentFolder());
  EXPECT_EQ(0, dos::DriveExists(0));
}

// A program started from the desktop has no DOS_DRIVES: its drives come from the
// [DRIVES] section of VORLAN.INI, whose bad entries are reported as DOS_DRIVES's are.
TEST(Drives, WithoutDosDrivesTheDrivesOfVorlanIni) {
  dos::TempDrives drives("A");
  dos::SavedEnvironment saved{"XDG_CONFIG_HOME", "DOS_DRIVES"};
  std::string a = drives.Root('A');
  drives.MakeFolder("A:\\CONFIG\\vorlan");
  drives.MakeFolder("A:\\DOS");
  // The section name is in lower case, D's entry has blanks around its parts, a comment line
  // stands between entries, and E= follows in another section where it must not count.
  drives.WriteFile("A:\\CONFIG\\vorlan\\VORLAN.INI",
                   "[WINDOW]\r\nLEFT=100\r\n\r\n[drives]\r\nC=" + a +
                       "/DOS\r\n; a comment\r\n"
                       "  D = " +
                       a + "  \r\nQ=" + a + "/NO_SUCH\r\n\r\n[OTHER]\r\nE=" + a + "\r\n");
  setenv("XDG_CONFIG_HOME", (a + "/CONFIG").c_str(), 1);
  unsetenv("DOS_DRIVES");
  testing::internal::CaptureStderr();
  dos::InitDrives();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string(program_invocation_short_name) + ": VORLAN.INI [DRIVES] entry \"Q=" + a +
                "/NO_SUCH\" ignored: No such file or directory\n");
  // The launcher names the ignored entry again where the drive is missed.
  EXPECT_EQ("VORLAN.INI [DRIVES] entry \"Q=" + a + "/NO_SUCH\" ignored: No such file or directory",
            dos::IgnoredDriveEntry(16));
  EXPECT_EQ("", dos::IgnoredDriveEntry(2));
  EXPECT_EQ(a + "/DOS", dos::DriveRoot(2));
  EXPECT_EQ(a, dos::DriveRoot(3));
  EXPECT_EQ(0, dos::DriveExists(4)) << "E= stands in another section";
  EXPECT_EQ("/", dos::DriveRoot(25));
  // Started programs get the drives in DOS_DRIVES, as from any other source.
  EXPECT_EQ("C=" + a + "/DOS;D=" + a + ";Z=/", Env("DOS_DRIVES"));

  // A VORLAN.INI that is there but cannot be read (its read fails) is said, not taken
  // for one without drives.
  std::string ini = a + "/CONFIG/vorlan/VORLAN.INI";
  ASSERT_EQ(0, unlink(ini.c_str()));
  // Opening /proc/self/mem succeeds, but reading at offset 0 fails with an input/output error
  // because nothing is mapped there. Unlike a file without read permission, this also fails for
  // root.
  ASSERT_EQ(0, symlink("/proc/self/mem", ini.c_str()));
  // The InitDrives call above stored its table in DOS_DRIVES, which would take precedence over
  // VORLAN.INI.
  unsetenv("DOS_DRIVES");
  testing::internal::CaptureStderr();
  dos::InitDrives();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string(program_invocation_short_name) +
                ": VORLAN.INI cannot be read, its drives are not used: Input/output error\n");
  EXPECT_EQ("Z=/", Env("DOS_DRIVES"));

  // The variable, when set, takes precedence, even when it is empty.
  setenv("DOS_DRIVES", ("B=" + a).c_str(), 1);
  dos::InitDrives();
  EXPECT_EQ(a, dos::DriveRoot(1));
  EXPECT_EQ(0, dos::DriveExists(2));
  setenv("DOS_DRIVES", "", 1);
  dos::InitDrives();
  EXPECT_EQ(0, dos::DriveExists(2));
}

TEST(Drives, WorkingFolderOutsideEveryDriveStartsAtTheFirstRoot) {
  dos::TempDrives drives("BC");
  // Z: must be mapped elsewhere for this case: with its usual root "/", every working folder would
  // lie on it. C: is then the first mapped drive, and the host working folder has to move to its
  // root.
  std::string table = "C=" + drives.Root('C') + ";Z=" + drives.Root('B');
  setenv("DOS_DRIVES", table.c_str(), 1);
  ASSERT_EQ(0, chdir("/"));
  dos::InitDrives();
  EXPECT_EQ("C:\\", dos::CurrentFolder());
  EXPECT_EQ(drives.Root('C'), WorkingFolder());
}

TEST(Drives, InheritedFoldersOfTheOtherDrives) {
  dos::TempDrives drives("ABC");
  drives.MakeFolder("B:\\Tools\\Bin");
  drives.MakeFolder("A:\\WORK");
  // The current drive's folder comes from the working folder, never from DOS_FOLDERS;
  // a folder that is gone leaves its drive at the root.
  setenv("DOS_FOLDERS", "A=\\WORK;b=\\TOOLS\\bin;C=\\GONE;Q=\\X;Z=relative", 1);
  dos::InitDrives();
  EXPECT_EQ(0, dos::CurrentDrive());
  EXPECT_EQ("\\", dos::DriveFolder(0));
  EXPECT_EQ("\\Tools\\Bin", dos::DriveFolder(1));
  EXPECT_EQ("\\", dos::DriveFolder(2));
  EXPECT_EQ("\\", dos::DriveFolder(25));
  EXPECT_EQ("A=\\;B=\\Tools\\Bin;C=\\;Z=\\", Env("DOS_FOLDERS"));
}

TEST(Drives, SelectDriveAndChangeFolder) {
  dos::TempDrives drives("AB");
  drives.MakeFolder("A:\\WORK\\Sub");
  drives.MakeFolder("B:\\Back");
  drives.WriteFile("A:\\WORK\\FILE.TXT", "x");

  EXPECT_EQ("A:\\", dos::CurrentFolder());
  EXPECT_EQ(1, dos::ChangeFolder("work"));
  EXPECT_EQ("A:\\WORK", dos::CurrentFolder());
  EXPECT_EQ(1, dos::ChangeFolder("A:SUB"));  // relative to A's current folder
  EXPECT_EQ("A:\\WORK\\Sub", dos::CurrentFolder());
  EXPECT_EQ(drives.Root('A') + "/WORK/Sub", WorkingFolder());

  // Another drive's folder changes without making it current.
  EXPECT_EQ(1, dos::ChangeFolder("b:\\back"));
  EXPECT_EQ("A:\\WORK\\Sub", dos::CurrentFolder());
  EXPECT_EQ("\\Back", dos::DriveFolder(1));
  EXPECT_EQ(drives.Root('A') + "/WORK/Sub", WorkingFolder());

  // Failures change nothing.
  const char* failing[] = {"A:\\NONE", "A:\\WORK\\FILE.TXT", "C:\\", "", "Q:"};
  for (const char* path : failing) {
    EXPECT_EQ(0, dos::ChangeFolder(path)) << path;
    EXPECT_EQ("A:\\WORK\\Sub", dos::CurrentFolder()) << path;
  }
  EXPECT_EQ(0, dos::ChangeFolder(nullptr));

  dos::SelectDrive(1);
  EXPECT_EQ("B:\\Back", dos::CurrentFolder());
  EXPECT_EQ(drives.Root('B') + "/Back", WorkingFolder());
  dos::SelectDrive(2);  // absent: no effect
  dos::SelectDrive(-1);
  dos::SelectDrive(26);
  EXPECT_EQ("B:\\Back", dos::CurrentFolder());
  dos::SelectDrive(0);
  EXPECT_EQ("A:\\WORK\\Sub", dos::CurrentFolder());
  EXPECT_EQ(1, dos::ChangeFolder("\\"));
  EXPECT_EQ("A:\\", dos::CurrentFolder());
  // Going up from a root succeeds and stays at the root.
  EXPECT_EQ(1, dos::ChangeFolder(".."));
  EXPECT_EQ("A:\\", dos::CurrentFolder());

  // A Linux path makes its drive current.
  EXPECT_EQ(1, dos::ChangeFolder((drives.Root('B') + "/Back").c_str()));
  EXPECT_EQ("B:\\Back", dos::CurrentFolder());
  EXPECT_EQ(1, dos::ChangeFolder("/tmp"));
  EXPECT_EQ(25, dos::CurrentDrive());
  EXPECT_EQ("Z:\\tmp", dos::CurrentFolder());
  EXPECT_EQ("/tmp", WorkingFolder());
}

TEST(Drives, FolderThatCannotBeEnteredChangesNothing) {
  dos::TempDrives drives("A");
  drives.MakeFolder("A:\\SECRET");
  // The drive's root and its parent are opened to everyone, so that for the ordinary user only
  // SECRET's own mode can make the change fail.
  chmod(drives.Root('A').c_str(), 0755);
  chmod(drives.Root('A').substr(0, drives.Root('A').rfind('/')).c_str(), 0755);
  chmod(drives.Host("A:\\SECRET").c_str(), 0);  // the owner may not enter it either
  // Root enters every folder, so as root the user nobody tries it.
  pid_t child = fork();
  if (child == 0) {
    // The user is changed in a child process, so the test process keeps its own. Exit status 2
    // tells a failed change of user from 1, a failed check.
    if (!dos::BecomeOrdinaryUser()) _exit(2);
    int changed = dos::ChangeFolder("SECRET");
    _exit(changed == 0 && dos::CurrentFolder() == "A:\\" && Env("DOS_FOLDERS") == "A=\\;Z=\\" ? 0
                                                                                              : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST(Drives, GetCurrentFolderNeverOverrunsTheBuffer) {
  dos::TempDrives drives("A");
  drives.MakeFolder("A:\\WORK");
  ASSERT_EQ(1, dos::ChangeFolder("A:\\WORK"));
  char buffer[16];
  struct Case {
    int size;
    int result;
    const char* text;
  };
  // "A:\WORK" has 7 characters and needs 8 bytes with its terminator: size 8 just fits, size 7 is
  // one short, and size 1 holds nothing but the terminator of the empty string.
  const Case cases[] = {{8, 1, "A:\\WORK"}, {7, 0, ""}, {1, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(c.result, dos::GetCurrentFolder(buffer, c.size));
    EXPECT_STREQ(c.text, buffer);
    // Bytes from size onwards must still hold the filler, which shows that nothing was written
    // past the stated end.
    for (int i = c.size; i < static_cast<int>(sizeof buffer); ++i) {
      EXPECT_EQ('#', buffer[i]);
    }
  }
  memset(buffer, '#', sizeof buffer);
  // With size 0 there is no room even for a terminator, so the first byte must stay untouched.
  EXPECT_EQ(0, dos::GetCurrentFolder(buffer, 0));
  EXPECT_EQ('#', buffer[0]);
  EXPECT_EQ(0, dos::GetCurrentFolder(nullptr, 10));
}

TEST(Drives, StartedProgramInheritsDrivesAndFolders) {
  dos::TempDrives drives("AB");
  drives.MakeFolder("A:\\WORK");
  drives.MakeFolder("B:\\BACK\\Old");
  // A: is left in WORK before B: becomes current, so the child must learn A:'s folder from the
  // environment; the working folder tells it only about B:.
  ASSERT_EQ(1, dos::ChangeFolder("A:\\WORK"));
  dos::SelectDrive(1);
  ASSERT_EQ(1, dos::ChangeFolder("BACK\\OLD"));

  std::string expected = "cwd " + drives.Root('B') + "/BACK/Old\n" + "current B:\\BACK\\Old\n" +
                         "A " + drives.Root('A') + " \\WORK\n" + "B " + drives.Root('B') +
                         " \\BACK\\Old\n" + "Z / \\\n";
  EXPECT_EQ(expected, ChildReport());
  // Without the call at start, the first use of a drive function has to set up the same table from
  // the inherited environment.
  EXPECT_EQ(expected, ChildReport("lazy")) << "without InitDrives";
}

}  // namespace
