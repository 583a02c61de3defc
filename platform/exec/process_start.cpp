#include "platform/exec/process_start.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <system_error>
#include <thread>

#include "platform/exec/program_lookup.h"

extern char** environ;

namespace win {

namespace {

std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const std::string& word : argv) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// What the started program's process does between its start and its exec.
struct ChildPlan {
  const char* path = nullptr;
  char* const* argv = nullptr;
  char* const* environment = nullptr;
  bool detached = false;
  int descriptor3 = -1;  // handed on as the program's descriptor 3
  uint64_t changedSignals = 0;
  int error = 0;  // the errno of a failed step, written by the child
};

// The kernel's form of a signal action, for SIG_DFL.
struct KernelSignalAction {
  void (*handler)(int) = SIG_DFL;
  unsigned long flags = 0;
  void (*restorer)() = nullptr;
  uint64_t mask = 0;
};

// Ends the new process after a failed step, which the caller reads in plan->error.
[[noreturn]] __attribute__((no_sanitize("address", "undefined"))) void Fail(ChildPlan* plan) {
  plan->error = errno;
  _exit(127);
}

// Runs in the new process, which shares the caller's memory while the caller waits for
// its exec: system calls only (no allocation, no lock, nothing a sanitizer watches), on a
// stack of its own. Every signal arrives blocked; a changed one gets its default back
// before any is let through, as no handler of the caller may run here, and an ignored
// one would stay ignored in the program. The program gets nothing blocked and no
// descriptor but 0 to 2 (and 3 when it is handed one).
__attribute__((no_sanitize("address", "undefined"))) int ChildMain(void* data) {
  ChildPlan* plan = static_cast<ChildPlan*>(data);
  KernelSignalAction byDefault;
  for (int sig = 1; sig <= 64; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP && (plan->changedSignals >> (sig - 1)) & 1) {
      syscall(SYS_rt_sigaction, sig, &byDefault, nullptr, sizeof byDefault.mask);
    }
  }
  if (plan->detached) {
    if (syscall(SYS_setsid) < 0) Fail(plan);
    long input = syscall(SYS_openat, AT_FDCWD, "/dev/null", O_RDONLY, 0);
    if (input < 0) Fail(plan);
    if (input != 0) {
      if (syscall(SYS_dup2, input, 0) < 0) Fail(plan);
      syscall(SYS_close, input);
    }
  }
  long firstClosed = 3;
  if (plan->descriptor3 >= 0) {
    // The same number keeps its descriptor but loses its close-on-exec flag.
    long handed = plan->descriptor3 == 3 ? syscall(SYS_fcntl, 3, F_SETFD, 0)
                                         : syscall(SYS_dup2, plan->descriptor3, 3);
    if (handed < 0) Fail(plan);
    firstClosed = 4;
  }
  if (syscall(SYS_close_range, firstClosed, ~0u, 0) < 0) {
    for (long fd = firstClosed; fd < 1024; ++fd) syscall(SYS_close, fd);  // before 5.9
  }
  uint64_t none = 0;
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof none);
  syscall(SYS_execve, plan->path, plan->argv, plan->environment);
  Fail(plan);
}

// The caller's environment with the variables of extra set (NAME=VALUE each).
std::vector<char*> EnvironmentWith(const std::vector<std::string>& extra) {
  std::vector<char*> pointers;
  for (char** v = environ; *v != nullptr; ++v) {
    bool replaced = false;
    for (const std::string& set : extra) {
      size_t name = set.find('=') + 1;
      replaced = replaced || std::string(*v).compare(0, name, set, 0, name) == 0;
    }
    if (!replaced) pointers.push_back(*v);
  }
  for (const std::string& set : extra) pointers.push_back(const_cast<char*>(set.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Starts argv[0] with the caller's environment and setup's additions. The new process shares the
// caller's memory until its exec instead of copying its page tables (so a large caller starts a
// program as fast as a small one), and tells the errno of a failed exec through it.
// Only the signals whose handling the caller changed are set back, not all 64.
// Returns 0 and *child, else the errno of the failed start.
int Spawn(const std::vector<std::string>& argv, bool detached, const ChildSetup& setup,
          pid_t* child) {
  if (argv.empty()) return ENOENT;
  std::vector<char*> args = ArgumentPointers(argv);
  std::vector<char*> environment;
  if (!setup.environment.empty()) environment = EnvironmentWith(setup.environment);
  ChildPlan plan;
  plan.path = args[0];
  plan.argv = args.data();
  plan.environment = environment.empty() ? environ : environment.data();
  plan.detached = detached;
  plan.descriptor3 = setup.descriptor3;
  plan.changedSignals = setup.changedSignals ? *setup.changedSignals : ChangedSignals();
  alignas(64) char stack[32 * 1024];
  // Every signal blocked, the C library's own too, until the new process has set its
  // handling back: none may run a handler of the caller on the caller's memory there.
  uint64_t all = ~uint64_t{0}, old = 0;
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, &all, &old, sizeof all);
  pid_t pid = clone(ChildMain, stack + sizeof stack, CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
  int error = pid < 0 ? errno : 0;
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, &old, nullptr, sizeof old);
  if (pid < 0) return error;
  if (plan.error != 0) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return plan.error;
  }
  *child = pid;
  return 0;
}

int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return 0;
  }
  return status;
}

// One thread waits for the end of every program started without waiting: each is
// watched through a process descriptor, and reaped as soon as it ends, so that none stays
// a zombie and the caller never waits. The thread costs nothing per start; where process
// descriptors are missing (kernels before 5.3) a thread of its own waits for each program.
class Reaper {
 public:
  void Watch(pid_t child) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The C library's pidfd_open is declared without C linkage in Debian 12's headers.
    int watch = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (watch >= 0 && Started()) {
      struct epoll_event event = {};
      event.events = EPOLLIN;
      event.data.fd = watch;
      if (epoll_ctl(epoll_, EPOLL_CTL_ADD, watch, &event) == 0) return;
    }
    if (watch >= 0) close(watch);
    WaitInThreadOfItsOwn(child);
  }

 private:
  // The epoll set and its thread, made on the first start. false when they cannot be.
  bool Started() {
    if (epoll_ >= 0) return true;
    if (failed_) return false;
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    try {
      if (epoll_ >= 0) std::thread([epoll = epoll_] { Reap(epoll); }).detach();
    } catch (const std::system_error&) {
      close(epoll_);
      epoll_ = -1;
    }
    failed_ = epoll_ < 0;
    return !failed_;
  }

  [[noreturn]] static void Reap(int epoll) {
    for (;;) {
      struct epoll_event events[16];
      int count = epoll_wait(epoll, events, 16, -1);
      for (int i = 0; i < count; ++i) {
        siginfo_t info;
        waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(events[i].data.fd), &info,
               WEXITED);
        // Out of the set before it is closed: a program being started holds a copy of
        // the descriptor until its exec, and the set would go on reporting it.
        epoll_ctl(epoll, EPOLL_CTL_DEL, events[i].data.fd, nullptr);
        close(events[i].data.fd);
      }
    }
  }

  // A program whose thread could not be made is reaped, once it has ended, by a later
  // start.
  void WaitInThreadOfItsOwn(pid_t child) {
    std::erase_if(unwatched_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
    try {
      std::thread([child] { WaitFor(child); }).detach();
    } catch (const std::system_error&) {
      unwatched_.push_back(child);
    }
  }

  std::mutex mutex_;
  int epoll_ = -1;
  bool failed_ = false;
  std::vector<pid_t> unwatched_;
};

void ReapWhenItEnds(pid_t child) {
  static Reaper reaper;
  reaper.Watch(child);
}

}  // namespace

uint64_t ChangedSignals() {
  uint64_t all = ~((uint64_t{1} << (SIGKILL - 1)) | (uint64_t{1} << (SIGSTOP - 1)));
  int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return all;
  char text[4096];
  ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return all;
  text[got] = '\0';
  const char* ignored = strstr(text, "\nSigIgn:");
  const char* caught = strstr(text, "\nSigCgt:");
  if (!ignored || !caught) return all;
  return (strtoull(ignored + 8, nullptr, 16) | strtoull(caught + 8, nullptr, 16)) & all;
}

int StartProgram(const std::vector<std::string>& argv, StartMode mode, const ChildSetup& setup) {
  pid_t child = 0;
  int error = Spawn(argv, mode == StartMode::Detached, setup, &child);
  if (error == 0) ReapWhenItEnds(child);
  return error;
}

int RunProgram(const std::vector<std::string>& argv, ProgramEnd* end, const ChildSetup& setup) {
  *end = ProgramEnd();
  pid_t child = 0;
  int error = Spawn(argv, false, setup, &child);
  if (error != 0) return error;
  int status = WaitFor(child);
  if (WIFEXITED(status)) end->status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    end->signal = WTERMSIG(status);
    end->status = 128 + end->signal;
  }
  return 0;
}

unsigned StartErrorCode(int error) {
  switch (error) {
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return ErrorPathNotFound;
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EISDIR:
      return ErrorAccessDenied;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
      return ErrorOutOfMemory;
    case ENOEXEC:
    case ELIBBAD:
      return ErrorNotAProgram;
    default:
      return ErrorFileNotFound;
  }
}

}  // namespace win
