#include "platform/exec/process_start.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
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

// The WinExec result for the errno of a failed start.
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

unsigned Failure(const std::string& program, int error, std::string* err) {
  *err = program.substr(program.rfind('/') + 1) + ": " + strerrordesc_np(error);
  return StartErrorCode(error);
}

// The start's set-up as the C library's posix_spawn takes it: every signal at its
// default and unblocked, a session of its own and /dev/null as input when detached,
// setup's descriptor as 3 and no other but 0 to 2.
class SpawnSetup {
 public:
  SpawnSetup(bool detached, int descriptor3) {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (detached) {
      flags |= POSIX_SPAWN_SETSID;
      posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawnattr_setflags(&attributes_, flags);
    // dup2 onto itself clears close-on-exec, so a descriptor that is 3 already passes too.
    if (descriptor3 >= 0) posix_spawn_file_actions_adddup2(&actions_, descriptor3, 3);
    posix_spawn_file_actions_addclosefrom_np(&actions_, descriptor3 >= 0 ? 4 : 3);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  const posix_spawnattr_t* Attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* Actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

// Starts argv[0] with the caller's environment and setup's additions. Returns 0 and
// *child, else the failure.
unsigned Spawn(const std::vector<std::string>& argv, bool detached, const ChildSetup& setup,
               pid_t* child, std::string* err) {
  if (argv.empty()) {
    *err = "the command line is empty";
    return ErrorFileNotFound;
  }
  std::vector<char*> args = ArgumentPointers(argv);
  std::vector<char*> environment;
  if (!setup.environment.empty()) environment = EnvironmentWith(setup.environment);
  // The two set-ups that hand on no descriptor are made once: posix_spawn only reads them.
  static const SpawnSetup detachedStart(true, -1), waitedStart(false, -1);
  std::unique_ptr<SpawnSetup> own;
  if (setup.descriptor3 >= 0) own = std::make_unique<SpawnSetup>(detached, setup.descriptor3);
  const SpawnSetup& how = own ? *own : detached ? detachedStart : waitedStart;
  int error = posix_spawn(child, args[0], how.Actions(), how.Attributes(), args.data(),
                          environment.empty() ? environ : environment.data());
  return error == 0 ? 0 : Failure(argv[0], error, err);
}

int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return 0;
  }
  return status;
}

// A process descriptor of child (pollable once it ends), -1 when the kernel has none.
// The C library's pidfd_open is declared without C linkage in Debian 12's headers.
int ProcessDescriptor(pid_t child) {
  return static_cast<int>(syscall(SYS_pidfd_open, child, 0));
}

// One thread waits for the end of every program started without waiting: each is
// watched through a process descriptor, and reaped as soon as it ends, so that none stays
// a zombie and the caller never waits. The thread costs nothing per start; where process
// descriptors are missing (kernels before 5.3) a thread of its own waits for each program.
class Reaper {
 public:
  void Watch(pid_t child) {
    std::lock_guard<std::mutex> lock(mutex_);
    int watch = ProcessDescriptor(child);
    if (watch >= 0 && Started()) {
      struct epoll_event event = {};
      event.events = EPOLLIN;
      event.data.u64 = static_cast<uint64_t>(child) << 32 | static_cast<uint32_t>(watch);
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
        int watch = static_cast<int>(events[i].data.u64 & 0xffffffff);
        auto child = static_cast<pid_t>(events[i].data.u64 >> 32);
        // Out of the set before it is closed: a program being started holds a copy of
        // the descriptor until its exec, and the set would go on reporting it. Both come
        // before the program is reaped, so that nothing of this thread's is left to do
        // once the caller sees it gone. Its number is not reused before it is reaped.
        epoll_ctl(epoll, EPOLL_CTL_DEL, watch, nullptr);
        close(watch);
        siginfo_t info;
        waitid(P_PID, static_cast<id_t>(child), &info, WEXITED);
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

unsigned StartProgram(const std::vector<std::string>& argv, StartMode mode, const ChildSetup& setup,
                      std::string* err) {
  pid_t child = 0;
  unsigned failed = Spawn(argv, mode == StartMode::Detached, setup, &child, err);
  if (failed == 0) ReapWhenItEnds(child);
  return failed;
}

unsigned StartWatchedProgram(const std::vector<std::string>& argv, const ChildSetup& setup,
                             int* ended, std::string* err) {
  pid_t child = 0;
  unsigned failed = Spawn(argv, true, setup, &child, err);
  if (failed != 0) return failed;
  // Taken before the reaper may reap it, so that the number is still the program's.
  *ended = ProcessDescriptor(child);
  ReapWhenItEnds(child);
  return 0;
}

unsigned RunProgram(const std::vector<std::string>& argv, ProgramEnd* end, const ChildSetup& setup,
                    std::string* err) {
  *end = ProgramEnd();
  pid_t child = 0;
  unsigned failed = Spawn(argv, false, setup, &child, err);
  if (failed != 0) return failed;
  int status = WaitFor(child);
  if (WIFEXITED(status)) end->status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    end->signal = WTERMSIG(status);
    end->status = 128 + end->signal;
  }
  return 0;
}

}  // namespace win
