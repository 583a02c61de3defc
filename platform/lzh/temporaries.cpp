#include "platform/lzh/temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace lzh {
namespace {

// The registered temporaries. Changed only with the signals blocked, and read by the
// handler alone; lharc's worker threads block the signals, so the handler runs on the
// thread that changes the list.
std::vector<std::string>& Registered() {
  static auto* paths = new std::vector<std::string>;
  return *paths;
}
std::unordered_map<std::string, size_t>& Places() {
  static auto* places = new std::unordered_map<std::string, size_t>;
  return *places;
}

const int Signals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t deferred = 0;  // DeferredSignals lives
volatile sig_atomic_t came = 0;      // the signal that came meanwhile

class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : Signals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

void RemoveAndEnd(int signal) {
  if (deferred) {
    came = signal;
    return;
  }
  for (const std::string& path : Registered()) unlink(path.c_str());
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  sigaction(signal, &plain, nullptr);
  raise(signal);
}

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string TemporaryNameWith(const std::string& name, unsigned count) {
  static const long pid = getpid();
  std::string tail = "." + std::to_string(pid) + "-" + std::to_string(count);
  std::string whole = "." + name + tail;
  return whole.size() <= NAME_MAX ? whole : ".lharc" + tail;
}

std::string TemporaryName(const std::string& name, unsigned* count) {
  static unsigned next = 0;
  if (count != nullptr) *count = next;
  return TemporaryNameWith(name, next++);
}

int IsStaleTemporary(const std::string& name) {
  if (name.size() < 5 || name[0] != '.') return 0;
  size_t dash = name.rfind('-');
  size_t dot = dash == std::string::npos ? std::string::npos : name.rfind('.', dash);
  if (dot == std::string::npos || dot == 0) return 0;
  std::string pid = name.substr(dot + 1, dash - dot - 1);
  if (!AllDigits(pid) || !AllDigits(name.substr(dash + 1)) || pid.size() > 9) return 0;
  long id = std::atol(pid.c_str());
  return id > 0 && kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH ? 1 : 0;
}

int RemoveStaleTemporaries(int fd) {
  int copy = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
  if (dir == nullptr) {
    if (copy >= 0) close(copy);
    return 0;
  }
  std::vector<std::string> stale;
  while (struct dirent* d = readdir(dir))
    if (d->d_name[0] == '.' && IsStaleTemporary(d->d_name)) stale.push_back(d->d_name);
  closedir(dir);
  int removed = 0;
  for (const std::string& name : stale)
    if (unlinkat(fd, name.c_str(), 0) == 0) ++removed;
  return removed;
}

int RemoveStaleTemporariesIn(const std::string& hostPath) {
  int fd = open(hostPath.empty() ? "." : hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int removed = RemoveStaleTemporaries(fd);
  close(fd);
  return removed;
}

void RegisterTemporary(const std::string& hostPath) {
  SignalsBlocked blocked;
  auto placed = Places().emplace(hostPath, Registered().size());
  if (placed.second) Registered().push_back(hostPath);
}

void ForgetTemporary(const std::string& hostPath) {
  SignalsBlocked blocked;
  auto found = Places().find(hostPath);
  if (found == Places().end()) return;
  size_t at = found->second;
  Places().erase(found);
  std::vector<std::string>& paths = Registered();
  if (at + 1 != paths.size()) {
    paths[at] = std::move(paths.back());
    Places()[paths[at]] = at;
  }
  paths.pop_back();
}

DeferredSignals::DeferredSignals() {
  deferred = 1;
}

DeferredSignals::~DeferredSignals() {
  deferred = 0;
  if (came != 0) RemoveAndEnd(came);
}

int SignalCame() {
  return came != 0 ? 1 : 0;
}

void RemoveTemporariesOnSignals() {
  struct sigaction action = {};
  action.sa_handler = RemoveAndEnd;
  sigemptyset(&action.sa_mask);
  for (int s : Signals) sigaddset(&action.sa_mask, s);
  for (int s : Signals) {
    struct sigaction old;
    // A signal the caller ignores (nohup) stays ignored.
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
}

}  // namespace lzh
