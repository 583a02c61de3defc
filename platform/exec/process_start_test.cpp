#include "platform/exec/process_start.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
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

TEST(RunProgram, GivesTheExitStatusOrTheCodeAndReasonOfTheFailedStart) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\PLAIN", "data\n");
  drives.WriteFile("A:\\JUNK", "neither ELF nor a script\n");
  chmod(drives.Host("A:\\JUNK").c_str(), 0755);
  drives.MakeFolder("A:\\DIR");
  struct Case {
    std::vector<std::string> argv;
    unsigned code;
    int status;
    const char* reason;
  } cases[] = {
      {{"/bin/sh", "-c", "exit 3"}, 0, 3, ""},
      {{"/bin/sh", "-c", "kill -TERM $$"}, 0, 128 + SIGTERM, ""},
      {{drives.Root('A') + "/MISSING"}, 2, 0, "MISSING: No such file or directory"},
      {{drives.Root('A') + "/PLAIN"}, 5, 0, "PLAIN: Permission denied"},
      {{drives.Root('A') + "/JUNK"}, 11, 0, "JUNK: Exec format error"},
      {{drives.Root('A') + "/DIR"}, 5, 0, "DIR: Permission denied"},
      {{}, 2, 0, "the command line is empty"},
  };
  for (const Case& c : cases) {
    std::string name = c.argv.empty() ? "(none)" : c.argv.back();
    win::ProgramEnd end;
    end.status = -1;
    std::string why;
    EXPECT_EQ(win::RunProgram(c.argv, &end, {}, &why), c.code) << name;
    EXPECT_EQ(why, c.reason) << name;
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
  for (int number : {3, 20}) {
    SCOPED_TRACE(number);
    int file = open(settings.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    int saved = fcntl(number, F_GETFD) >= 0 ? fcntl(number, F_DUPFD_CLOEXEC, 30) : -1;
    ASSERT_EQ(dup3(file, number, O_CLOEXEC), number);
    close(file);
    win::ChildSetup setup;
    setup.descriptor3 = number;
    setup.environment = {"PROBE=program", "OTHER=1"};
    win::ProgramEnd end;
    std::string why;
    EXPECT_EQ(win::RunProgram({"/bin/sh", "-c", script}, &end, setup, &why), 0u) << why;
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

// The pid the recorder wrote into log, once it has; 0 when it did not within 5 seconds.
pid_t RecordedPid(const std::string& log) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
       std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
    std::ifstream file(log);
    std::string cwd, pid;
    if (file && std::getline(file, cwd) && std::getline(file, pid))
      return static_cast<pid_t>(atol(pid.c_str()));
  }
  return 0;
}

std::string InputOf(pid_t pid) {
  char target[256] = {};
  ssize_t got =
      readlink(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), target, sizeof target - 1);
  return got > 0 ? std::string(target, static_cast<size_t>(got)) : "";
}

// Whatever the caller ignores, catches, blocks or holds open, the program starts with
// default handling, nothing blocked and descriptors 0 to 2 only; the caller keeps its own.
// Detached, it has a session of its own and /dev/null as its input.
TEST(StartProgram, ProgramGetsNoneOfTheCallersSignalsOrDescriptors) {
  dos::TempDrives drives("A");
  for (win::StartMode mode : {win::StartMode::OwnConsole, win::StartMode::Detached}) {
    bool detached = mode == win::StartMode::Detached;
    SCOPED_TRACE(detached ? "detached" : "own console");
    std::string log = drives.Root('A') + (detached ? "/detached.txt" : "/console.txt");
    setenv("RECORDER_LOG", log.c_str(), 1);
    setenv("RECORDER_DELAY_MS", "3000", 1);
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

    std::string why;
    ASSERT_EQ(win::StartProgram({RECORDER}, mode, {}, &why), 0u) << why;
    pthread_sigmask(SIG_SETMASK, nullptr, &afterMask);
    EXPECT_EQ(sigismember(&afterMask, SIGUSR1), 1) << "the caller's mask is its own again";
    EXPECT_EQ(sigismember(&afterMask, SIGINT), 0);
    pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    signal(SIGPIPE, oldPipe);
    signal(SIGHUP, oldHangUp);
    signal(SIGUSR2, oldUser2);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    unsetenv("RECORDER_DELAY_MS");

    pid_t program = RecordedPid(log);
    unsetenv("RECORDER_LOG");
    ASSERT_NE(program, 0) << "the recorder did not write " << log;
    // But for signals 32 and 33, the C library's own: its posix_spawn leaves them ignored
    // in a program started by a process that handles them (one with threads), and every
    // program of that library sets its own handling for them.
    uint64_t ignored = strtoull(dos::StatusLine(program, "SigIgn:").c_str(), nullptr, 16);
    EXPECT_EQ(ignored & ~(uint64_t{3} << 31), 0u) << std::hex << ignored;
    EXPECT_EQ(dos::StatusLine(program, "SigBlk:"), "0000000000000000");
    EXPECT_EQ(Descriptors(program), (std::vector<std::string>{"0", "1", "2"}));
    if (detached) {
      EXPECT_EQ(getsid(program), program) << "a session of its own";
      EXPECT_EQ(InputOf(program), "/dev/null");
    } else {
      EXPECT_EQ(getsid(program), getsid(0)) << "on the caller's console, in its session";
      EXPECT_EQ(InputOf(program), InputOf(getpid()));
    }
    kill(program, SIGKILL);
  }
}

// A watched start's descriptor tells when the program has ended, and the program is
// reaped all the same.
TEST(StartWatchedProgram, TheDescriptorBecomesReadableWhenTheProgramEnds) {
  int ended = -1;
  std::string why;
  ASSERT_EQ(win::StartWatchedProgram({"/bin/sh", "-c", "read x"}, {}, &ended, &why), 0u) << why;
  ASSERT_GE(ended, 0);
  struct pollfd watch = {ended, POLLIN, 0};
  EXPECT_EQ(poll(&watch, 1, 5000), 1) << "sh reads /dev/null, so it ends at once";
  close(ended);
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
       HasUnreapedChild() && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(HasUnreapedChild());
}

}  // namespace
