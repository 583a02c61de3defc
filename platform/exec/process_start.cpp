#include "platform/exec/process_start.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

// The settings of one start: the program gets default signal handling, nothing blocked
// and none of the caller's descriptors but 0 to 2; a detached one also gets its own
// session and standard input from /dev/null.
class SpawnSettings {
 public:
  SpawnSettings(bool detached, int descriptor3) {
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
    if (descriptor3 >= 0) posix_spawn_file_actions_adddup2(&actions_, descriptor3, 3);
    posix_spawn_file_actions_addclosefrom_np(&actions_, descriptor3 >= 0 ? 4 : 3);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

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

// Starts argv[0] with the caller's environment. posix_spawn shares the caller's memory
// until the exec instead of copying its page tables, so a large caller starts a program
// as fast as a small one, and it reports a failed exec by its errno.
// Returns 0 and *child, else the errno of the failed start.
int Spawn(const std::vector<std::string>& argv, bool detached, const ChildSetup& setup,
          pid_t* child) {
  if (argv.empty()) return ENOENT;
  std::vector<char*> args = ArgumentPointers(argv);
  SpawnSettings settings(detached, setup.descriptor3);
  if (setup.environment.empty()) {
    return posix_spawn(child, args[0], settings.actions(), settings.attributes(), args.data(),
                       environ);
  }
  std::vector<char*> environment = EnvironmentWith(setup.environment);
  return posix_spawn(child, args[0], settings.actions(), settings.attributes(), args.data(),
                     environment.data());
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
