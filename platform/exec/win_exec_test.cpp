/*
 * Tests WinExec end to end: command lines are handed to it, real processes start, and each start
 * is judged by what the process leaves behind. Many tests start the recorder, which writes its
 * folder, process id and arguments to the file named by RECORDER_LOG; WaitForRecord polls for that
 * file, reads it and deletes it. The fixture sets up drives A: and B: and the environment before
 * each test, and started programs inherit both folder and variables, so these must be set before
 * the call. Since WinExec returns without waiting, effects are polled for with a time limit.
 * Process states come from /proc, so the tests need Linux.
 */
#include "platform/exec/win_exec.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"
#include "platform/exec/dos_test_program.h"
#include "platform/exec/program_lookup.h"
#include "platform/exec/program_start.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the recorder wrote: its working folder, process id and argv.
struct Record {
  std::string cwd;
  pid_t pid = 0;
  std::vector<std::string> argv;
};

// Lines of the stat of every process that is our child and a zombie.
std::vector<std::string> ZombieChildren() {
  std::vector<std::string> zombies;
  DIR* proc = opendir("/proc");
  while (dirent* entry = proc ? readdir(proc) : nullptr) {
    // Entries that are no process drop out further down: most have no stat file to read, and "."
    // leads to /proc/stat, whose first line has no ')'.
    std::ifstream file(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(file, line)) continue;
    // The program's name stands in parentheses and may itself hold blanks or ')', so the last ')'
    // is the one that ends it. In "12 (a) b) Z 7" the text from close + 2 is "Z 7": the state,
    // then the parent's id.
    size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    if (state == 'Z' && parent == getpid()) zombies.push_back(line);
  }
  if (proc) closedir(proc);
  return zombies;
}

bool IsRunning(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return false;
  // A zombie has ended though its /proc entry remains until it is reaped, so it counts as not
  // running. A test that cares about reaping has to ask ZombieChildren as well.
  return line.substr(line.rfind(')') + 2, 1) != "Z";
}

class WinExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DISPLAY");  // no terminal windows in these tests
    unsetenv("TERMINAL");
    log_ = drives_.Root('B') + "/record.txt";
    setenv("RECORDER_LOG", log_.c_str(), 1);
    // doscmd is found on PATH here, as it is beside the launcher in a real install.
    setenv("PATH", (dos::ProgramFolder() + ":" + environment_.Saved("PATH")).c_str(), 1);
  }
  // These two are not among the variables environment_ is given, so they are removed here, lest a
  // delay or a log path reach the next test.
  void TearDown() override {
    unsetenv("RECORDER_LOG");
    unsetenv("RECORDER_DELAY_MS");
  }

  // Waits up to five seconds for the recorder's file; false when it did not come.
  bool WaitForRecord(Record* record) {
    for (auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;) {
      std::ifstream file(log_);
      // The record is read as soon as the file can be opened, so it has to appear with its
      // contents complete.
      if (file) {
        std::string pid;
        std::getline(file, record->cwd);
        std::getline(file, pid);
        record->pid = static_cast<pid_t>(atol(pid.c_str()));
        // Arguments are appended, one a line, so each wait needs a fresh Record; a used one would
        // keep the arguments of the start before.
        for (std::string line; std::getline(file, line);) record->argv.push_back(line);
        // Without this, a second wait in the same test would take the old record for the new
        // program's.
        unlink(log_.c_str());
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // A copy of the recorder at dosPath.
  void CopyRecorder(const char* dosPath) const {
    std::ifstream in(RECORDER, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    drives_.WriteFile(dosPath, bytes.str());
    // WriteFile is given bytes alone, so the right to execute is set here; the copy has to be
    // startable.
    chmod(drives_.Host(dosPath).c_str(), 0755);
  }

  dos::TempDrives drives_{"AB"};
  std::string log_;
  // Built with the fixture, before SetUp runs, so Saved("PATH") there is the PATH from before the
  // test's changes.
  dos::SavedEnvironment environment_{"PATH", "DISPLAY", "TERMINAL"};
};

TEST_F(WinExecTest, StartsInTheCurrentFolderWithWordsAsPlainArguments) {
  drives_.MakeFolder("A:\\WORK\\SUB");
  drives_.MakeFolder("A:\\data");
  drives_.WriteFile("A:\\data\\old.txt", "x");
  ASSERT_EQ(dos::ChangeFolder("A:\\WORK"), 1);
  std::string a = drives_.Root('A');
  std::vector<std::string> words = {"one",
                                    "two;three",
                                    "a|b",
                                    "$(touch",
                                    "pwned)",
                                    "'q'",
                                    "A:\\DATA\\X.LZH",
                                    "A:\\DATA\\OLD.TXT",
                                    "SUB\\F.TXT",
                                    "MAIN.C",
                                    "-k",
                                    "/C"};
  // A:\DATA\X.LZH takes the real folder's lower case but keeps its own last name, as no such file
  // exists; OLD.TXT exists as old.txt and takes that name. SUB\F.TXT is resolved from the current
  // folder, A:\WORK. MAIN.C has no folder part and stays as typed, as do the switches.
  std::vector<std::string> expected = {RECORDER,
                                       "one",
                                       "two;three",
                                       "a|b",
                                       "$(touch",
                                       "pwned)",
                                       "'q'",
                                       a + "/data/X.LZH",
                                       a + "/data/old.txt",
                                       a + "/WORK/SUB/F.TXT",
                                       "MAIN.C",
                                       "-k",
                                       "/C"};
  std::string line = std::string(RECORDER) + " ";
  // Words are parted by two blanks, or by a tab after "a|b", so runs of blanks and tabs are both
  // tried. The blanks left at the end must not add an empty argument.
  for (const std::string& word : words) line += word + (word == "a|b" ? "\t" : "  ");

  win::PosixProgramStart start;
  EXPECT_GT(start.WinExec(line.c_str(), win::SW_RESTORE), 32u);
  Record record;
  ASSERT_TRUE(WaitForRecord(&record));
  EXPECT_EQ(record.cwd, a + "/WORK");
  EXPECT_EQ(record.argv, expected);
  // A shell would have run "touch pwned" in the work folder.
  EXPECT_NE(access((a + "/WORK/pwned").c_str(), F_OK), 0);
}

TEST_F(WinExecTest, LinuxPathProgramStartsWhateverDriveIsCurrent) {
  dos::SelectDrive(1);  // B:
  EXPECT_GT(win::WinExec("/usr/bin/touch A:\\MADE.TXT", win::SW_RESTORE), 32u);
  // touch writes no record, so the file it makes is itself awaited, for up to 500 times 10 ms,
  // five seconds.
  for (int i = 0; i < 500 && access(drives_.Host("A:\\MADE.TXT").c_str(), F_OK) != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(access(drives_.Host("A:\\MADE.TXT").c_str(), F_OK), 0);
}

TEST_F(WinExecTest, FailuresGiveTheirCodesAndStartNothing) {
  drives_.WriteFile("A:\\PLAIN.TXT", "not a program");
  // Found by the typed word PLAIN despite the lower case; the message still names the word as
  // typed.
  drives_.WriteFile("A:\\plain", "not a program");
  drives_.WriteFile("A:\\BROKEN", "no interpreter line");  // executable, but no program
  chmod(drives_.Host("A:\\BROKEN").c_str(), 0755);
  // Each failure also says on standard error what failed and why, once a call, in one
  // line: a tab shows as "?".
  struct Case {
    const char* line;
    unsigned result;
    const char* told;  // after "NAME: cannot start "
  } cases[] = {
      {"", 2, "'': the command line is empty"},
      {"  \t ", 2, "'  ? ': the command line is empty"},
      {"NOSUCHPROGRAM -k", 2, "'NOSUCHPROGRAM -k': NOSUCHPROGRAM not found"},
      {"A:\\NOFOLDER\\PROG.EXE", 3,
       "'A:\\NOFOLDER\\PROG.EXE': the path to A:\\NOFOLDER\\PROG.EXE is not found"},
      {"Q:\\PROG.EXE", 3, "'Q:\\PROG.EXE': the path to Q:\\PROG.EXE is not found"},
      {"A:\\PLAIN.TXT", 11, "'A:\\PLAIN.TXT': A:\\PLAIN.TXT is not a program"},
      {"PLAIN ARG", 11, "'PLAIN ARG': PLAIN is not a program"},
      {"BROKEN", 11, "'BROKEN': BROKEN is not a program"},
      {"NOSUCH.PIF", 2, "'NOSUCH.PIF': NOSUCH.PIF not found"},
      {"NOSUCH.BAT", 2, "'NOSUCH.BAT': NOSUCH.BAT not found"},
  };
  for (const Case& c : cases) {
    std::string told =
        std::string(program_invocation_short_name) + ": cannot start " + c.told + "\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(win::WinExec(c.line, win::SW_RESTORE), c.result) << "line: [" << c.line << "]";
    // The whole output is compared, so a second line or a repeated report would fail too.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), told) << "line: [" << c.line << "]";
    // The check before a start gives the same answer: BROKEN is no program for either.
    testing::internal::CaptureStderr();
    EXPECT_EQ(win::CheckStart(c.line), c.result) << "check of line: [" << c.line << "]";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), told) << "check of line: [" << c.line << "]";
  }
}

TEST_F(WinExecTest, FindsProgramsInTheCurrentFolderThenAlongPath) {
  CopyRecorder("A:\\tool");
  drives_.MakeFolder("B:\\BIN");
  CopyRecorder("B:\\BIN\\pathtool");
  // Put in front of PATH, so B:\BIN is searched before the folders already there.
  setenv("PATH", (drives_.Root('B') + "/BIN:" + getenv("PATH")).c_str(), 1);
  win::PosixProgramStart start;
  EXPECT_GT(start.CheckStart("TOOL.EXE x"), 32u);
  EXPECT_GT(start.CheckStart("PATHTOOL"), 32u);
  EXPECT_GT(win::WinExec("TOOL.EXE x", win::SW_RESTORE), 32u);
  Record record;
  ASSERT_TRUE(WaitForRecord(&record));
  EXPECT_EQ(record.argv, (std::vector<std::string>{drives_.Root('A') + "/tool", "x"}));

  EXPECT_GT(win::WinExec("PATHTOOL", win::SW_RESTORE), 32u);
  Record onPath;
  ASSERT_TRUE(WaitForRecord(&onPath));
  EXPECT_EQ(onPath.argv, (std::vector<std::string>{drives_.Root('B') + "/BIN/pathtool"}));
  // The program was found on B: but runs in the caller's current folder, not in its own.
  EXPECT_EQ(onPath.cwd, drives_.Root('A'));
}

TEST_F(WinExecTest, PifStartsTheConsoleProgramBesideTheStarter) {
  // With no DISPLAY there is no terminal to open, so the program runs on the test's own console.
  EXPECT_GT(win::WinExec("TALVO.PIF A:\\P\\SAMPLE.PRO", win::SW_RESTORE), 32u);
  Record record;
  ASSERT_TRUE(WaitForRecord(&record));
  ASSERT_EQ(record.argv.size(), 2u);
  EXPECT_EQ(record.argv[0], win::RunningProgramFolder() + "/talvo");
  EXPECT_EQ(record.argv[1], drives_.Root('A') + "/P/SAMPLE.PRO");
}

TEST_F(WinExecTest, DosBoxIsATerminalRunningDoscmd) {
  setenv("DISPLAY", ":99", 1);
  // The recorder plays the terminal, so no display is needed: it records the command line a
  // terminal would have been given.
  setenv("TERMINAL", (std::string(RECORDER) + " --fake-terminal").c_str(), 1);
  EXPECT_GT(win::WinExec("TALVO.PIF X.PRO", win::SW_RESTORE), 32u);
  Record record;
  ASSERT_TRUE(WaitForRecord(&record));
  std::string doscmd = dos::ProgramFolder() + "/doscmd";
  // PlanStart gives doscmd, "/C", the program and its argument; StartInDosBox then inserts "/W"
  // right after doscmd, as keepBox is not set (it would be "/K").
  EXPECT_EQ(record.argv,
            (std::vector<std::string>{RECORDER, "--fake-terminal", "-e", doscmd, "/W", "/C",
                                      win::RunningProgramFolder() + "/talvo", "X.PRO"}));

  drives_.WriteFile("A:\\GO.BAT", "ECHO\r\n");
  EXPECT_GT(win::WinExec("GO 1", win::SW_RESTORE), 32u);
  Record batch;
  ASSERT_TRUE(WaitForRecord(&batch));
  EXPECT_EQ(batch.argv, (std::vector<std::string>{RECORDER, "--fake-terminal", "-e", doscmd, "/W",
                                                  "/C", drives_.Root('A') + "/GO.BAT", "1"}));
}

TEST_F(WinExecTest, BatchFileRunsInDoscmd) {
  drives_.WriteFile("A:\\run.bat", std::string("@") + RECORDER + " %1 %2 %0\r\n");
  EXPECT_GT(win::WinExec("RUN hello A:\\X.TXT", win::SW_RESTORE), 32u);
  Record record;
  ASSERT_TRUE(WaitForRecord(&record));
  std::string a = drives_.Root('A');
  // %0 is the host path, not the typed RUN: BatchWord keeps the typed name just when doscmd lies
  // in the running program's folder.
  EXPECT_EQ(record.argv,
            (std::vector<std::string>{RECORDER, "hello", a + "/X.TXT", a + "/run.bat"}));
  EXPECT_EQ(record.cwd, a);
}

TEST_F(WinExecTest, ReturnsAtOnceDetachedAndLeavesNoZombie) {
  // More than twice the 700 ms allowed below, so a WinExec that waited for the program's end would
  // be caught.
  setenv("RECORDER_DELAY_MS", "1500", 1);
  // The caller's ignored and blocked signals are not the program's.
  auto oldPipe = signal(SIGPIPE, SIG_IGN);
  sigset_t usr1, oldMask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  // Ignored signals and the blocked mask both pass through fork and exec, so the start has to
  // reset them for the new program.
  sigprocmask(SIG_BLOCK, &usr1, &oldMask);
  auto begin = Clock::now();
  EXPECT_GT(win::WinExec(RECORDER, win::SW_RESTORE), 32u);
  EXPECT_LT(Clock::now() - begin, std::chrono::milliseconds(700));
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  signal(SIGPIPE, oldPipe);
  Record record;
  ASSERT_TRUE(WaitForRecord(&record));
  EXPECT_TRUE(IsRunning(record.pid)) << "the slow program should still run";
  // Signals 32 and 33 are the C library's own, which posix_spawn leaves ignored.
  const unsigned long long ownSignals = 3ULL << 31;
  // Bit n - 1 stands for signal n, so 3 << 31 covers bits 31 and 32, signals 32 and 33.
  EXPECT_EQ(std::stoull(dos::StatusLine(record.pid, "SigIgn:"), nullptr, 16) & ~ownSignals, 0u);
  EXPECT_EQ(std::stoull(dos::StatusLine(record.pid, "SigBlk:"), nullptr, 16), 0u);
  EXPECT_NE(getsid(record.pid), getsid(0)) << "a started program has its own session";
  char input[PATH_MAX] = {};
  std::string fd0 = "/proc/" + std::to_string(record.pid) + "/fd/0";
  // readlink adds no closing zero; the zeroed buffer and the size less one provide it.
  ASSERT_GT(readlink(fd0.c_str(), input, sizeof input - 1), 0);
  EXPECT_STREQ(input, "/dev/null");

  unsetenv("RECORDER_DELAY_MS");
  // Many short programs at once: every one is reaped, however their ends and starts meet.
  for (int i = 0; i < 500; ++i) ASSERT_GT(win::WinExec("/bin/true", win::SW_RESTORE), 32u);
  // Up to four seconds, well over the recorder's 1.5 second delay.
  for (int i = 0; i < 400 && IsRunning(record.pid); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(IsRunning(record.pid));
  // Each ended program is reaped as soon as it ends, by nothing the caller does.
  for (int i = 0; i < 500 && !ZombieChildren().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Compared with an empty list, not by size, so a failure prints the stat lines of the zombies
  // left.
  EXPECT_EQ(ZombieChildren(), std::vector<std::string>{});
}

}  // namespace

namespace {

// Waits up to 30 seconds for a file to hold text (DOSBox takes a moment to start).
bool WaitForFile(const std::string& host, const std::string& text) {
  for (auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end;) {
    std::ifstream file(host, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    // The whole contents must match, so a file still being written is read again. A missing file
    // reads as empty, so text must not be empty.
    if (bytes.str() == text) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// A real MS-DOS program (a few hand-assembled bytes) in real DOSBox, without a display:
// it runs on the same drives, in the current folder, and takes DOS paths as written.
TEST_F(WinExecTest, AnMsDosProgramRunsInDosboxOnTheSameDrives) {
  if (!dos::OnPath("dosbox")) GTEST_SKIP() << "no dosbox on PATH (Debian's package dosbox)";
  drives_.WriteFile("A:\\WORK\\MAKE.COM", win::DosTestProgram());
  ASSERT_EQ(dos::ChangeFolder("A:\\WORK"), 1);
  const std::string made = "made by a DOS program\r\n";
  // OUT.TXT has no drive or folder, so it lands in A:\WORK just when DOSBox starts in the caller's
  // current folder.
  EXPECT_GT(win::WinExec("MAKE.COM OUT.TXT", win::SW_RESTORE), 32u);
  EXPECT_TRUE(WaitForFile(drives_.Host("A:\\WORK\\OUT.TXT"), made)) << "no OUT.TXT in A:\\WORK";
  // The same program by a lower-case name without its extension, writing to a drive that is not
  // current.
  EXPECT_GT(win::WinExec("make B:\\OTHER.TXT", win::SW_RESTORE), 32u);
  EXPECT_TRUE(WaitForFile(drives_.Host("B:\\OTHER.TXT"), made)) << "no OTHER.TXT on B:";
  // Z: is DOSBox's own: a path on it is refused before anything starts.
  EXPECT_EQ(win::WinExec("MAKE.COM Z:\\tmp\\X.TXT", win::SW_RESTORE), 3u);
}

}  // namespace
