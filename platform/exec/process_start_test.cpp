/*
 * Starts real programs and checks what they receive and what the caller gets back. With
 * RunProgram, a shell script tells its findings through its exit status. StartProgram does not
 * wait, so there a recorder program writes its process number to a log, and the test inspects that
 * process under /proc. The tests change signal handling, the signal mask, variables and
 * descriptors of their own process, and put them back for the tests that follow.
 */
#include "platform/exec/process_start.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"

namespace {

// The open descriptors of pid, sorted as text, so "10" comes before "2"; empty when the process is
// gone or its folder cannot be read.
std::vector<std::string> Descriptors(pid_t pid) {
  std::vector<std::string> names;
  DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  while (dirent* entry = dir ? readdir(dir) : nullptr) {
    if (entry->d_name[0] != '.') names.push_back(entry->d_name);
  }
  if (dir) closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// WNOWAIT leaves an ended child to be reaped by its owner. With children that all still run,
// waitid returns 0 and si_pid stays 0; with no children it fails. Both give false.
bool HasUnreapedChild() {
  siginfo_t info = {};
  return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

void Caught(int) {}

TEST(RunProgram, GivesTheExitStatusOrTheErrnoOfTheFailedStart) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\PLAIN", "data\n");
  drives.WriteFile("A:\\JUNK", "neither ELF nor a script\n");
  // With the execute bit set, the kernel goes on to look at the contents and gives ENOEXEC; PLAIN,
  // without it, already fails with EACCES.
  chmod(drives.Host("A:\\JUNK").c_str(), 0755);
  drives.MakeFolder("A:\\DIR");
  struct Case {
    std::vector<std::string> argv;
    int error;
    int status;
  } cases[] = {
      {{"/bin/sh", "-c", "exit 3"}, 0, 3},
      {{"/bin/sh", "-c", "kill -TERM $$"}, 0, 128 + SIGTERM},
      {{drives.Root('A') + "/MISSING"}, ENOENT, 0},
      {{drives.Root('A') + "/PLAIN"}, EACCES, 0},
      {{drives.Root('A') + "/JUNK"}, ENOEXEC, 0},
      {{drives.Root('A') + "/DIR"}, EACCES, 0},
      {{}, ENOENT, 0},
  };
  for (const Case& c : cases) {
    std::string name = c.argv.empty() ? "(none)" : c.argv.back();
    win::ProgramEnd end;
    // RunProgram resets end before it starts anything, so this -1 must turn into 0 even when the
    // start fails.
    end.status = -1;
    EXPECT_EQ(win::RunProgram(c.argv, &end), c.error) << name;
    EXPECT_EQ(end.status, c.status) << name;
    EXPECT_FALSE(HasUnreapedChild()) << name;
  }
}

// A descriptor handed on becomes the program's descriptor 3, whatever its number in the
// caller (3 itself, close-on-exec, too), and the variables given are set, replacing the
// caller's; nothing else the caller holds open is passed on.
TEST(RunProgram, HandsOnDescriptor3AndTheEnvironmentAdditions) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\SETTINGS", "hello\n");
  std::string settings = drives.Host("A:\\SETTINGS");
  setenv("PROBE", "caller", 1);
  int leaked[2];
  ASSERT_EQ(pipe(leaked), 0);  // without close-on-exec
  const char* script =
      "read line <&3 && test \"$line\" = hello && test \"$PROBE\" = program && "
      "test \"$OTHER\" = 1 && ! test -e /proc/$$/fd/4";
  // 3 is already in place and only has to lose its close-on-exec flag, while 20 has to be
  // duplicated onto 3.
  for (int number : {3, 20}) {
    SCOPED_TRACE(number);
    int file = open(settings.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    // Whatever holds this number, perhaps an end of the pipe, is parked at 30 or above, clear of
    // both tested numbers, and put back after the run.
    int saved = fcntl(number, F_GETFD) >= 0 ? fcntl(number, F_DUPFD_CLOEXEC, 30) : -1;
    ASSERT_EQ(dup3(file, number, O_CLOEXEC), number);
    close(file);
    win::ChildSetup setup;
    setup.descriptor3 = number;
    setup.environment = {"PROBE=program", "OTHER=1"};
    win::ProgramEnd end;
    EXPECT_EQ(win::RunProgram({"/bin/sh", "-c", script}, &end, setup), 0);
    EXPECT_EQ(end.status, 0);
    if (saved >= 0) {
      dup3(saved, number, O_CLOEXEC);
      close(saved);
    } else {
      close(number);
    }
  }
  close(leaked[0]);
  close(leaked[1]);
  EXPECT_STREQ(getenv("PROBE"), "caller");
  unsetenv("PROBE");
}

// Whatever the caller ignores, catches, blocks or holds open, the program starts with
// default handling, nothing blocked and descriptors 0 to 2 only; the caller keeps its own.
TEST(StartProgram, ProgramGetsNoneOfTheCallersSignalsOrDescriptors) {
  dos::TempDrives drives("A");
  std::string log = drives.Root('A') + "/record.txt";
  setenv("RECORDER_LOG", log.c_str(), 1);
  // The recorder has to be still running when its /proc entries are read below.
  setenv("RECORDER_DELAY_MS", "3000", 1);
  // Ignored signals and the blocked mask survive an exec, so only the start can undo them; a
  // caught signal falls back to its default at the exec anyway.
  auto oldPipe = signal(SIGPIPE, SIG_IGN);
  auto oldHangUp = signal(SIGHUP, SIG_IGN);
  auto oldUser2 = signal(SIGUSR2, Caught);
  sigset_t blocked, oldMask, afterMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  sigaddset(&blocked, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &blocked, &oldMask);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);  // inherited by every exec, but for the start's care

  ASSERT_EQ(win::StartProgram({RECORDER}, win::StartMode::OwnConsole), 0);
  pthread_sigmask(SIG_SETMASK, nullptr, &afterMask);
  EXPECT_EQ(sigismember(&afterMask, SIGUSR1), 1) << "the caller's mask is its own again";
  // The start blocks every signal for a moment; SIGINT was not blocked before, so finding it
  // blocked would mean the old mask was not restored.
  EXPECT_EQ(sigismember(&afterMask, SIGINT), 0);
  pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
  signal(SIGPIPE, oldPipe);
  signal(SIGHUP, oldHangUp);
  signal(SIGUSR2, oldUser2);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  unsetenv("RECORDER_DELAY_MS");

  std::string pid;
  // A successful start means only that the exec worked, so the log may take a while to appear; its
  // second line is the process number.
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
       pid.empty() && std::chrono::steady_clock::now() < end;) {
    std::ifstream file(log);
    std::string cwd;
    if (!(file && std::getline(file, cwd) && std::getline(file, pid))) {
      pid.clear();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  unsetenv("RECORDER_LOG");
  ASSERT_FALSE(pid.empty()) << "the recorder did not write " << log;
  pid_t program = static_cast<pid_t>(atol(pid.c_str()));
  // Each mask has bit n - 1 for signal n: an inherited SIGHUP (1) and SIGPIPE (13) would show as
  // 1001 in hexadecimal at the end.
  EXPECT_EQ(dos::StatusLine(program, "SigIgn:"), "0000000000000000");
  EXPECT_EQ(dos::StatusLine(program, "SigBlk:"), "0000000000000000");
  EXPECT_EQ(Descriptors(program), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(getsid(program), getsid(0)) << "on the caller's console, in its session";
  // Ends the recorder early; it is not waited for here, because the thread that StartProgram
  // relies on reaps it.
  kill(program, SIGKILL);
}

}  // namespace
