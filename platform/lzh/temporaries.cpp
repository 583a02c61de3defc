#include "platform/lzh/temporaries.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <unordered_map>
#include <vector>

#include "platform/dos/temporary_file.h"
#include "platform/dos/temporary_marks.h"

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
  dos::UnmarkFoldersFromSignal();
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  sigaction(signal, &plain, nullptr);
  raise(signal);
}

}  // namespace

std::string TemporaryNameWith(const std::string& name, unsigned count) {
  static const long pid = getpid();
  std::string tail = "." + std::to_string(pid) + "-" + std::to_string(count);
  std::string whole = "." + name + tail + ".tmp";
  return whole.size() <= NAME_MAX ? whole : ".lharc" + tail + ".tmp";
}

std::string TemporaryName(const std::string& name, unsigned* count) {
  static std::atomic<unsigned> next{0};  // lharc x names temporaries on two threads
  unsigned n = next++;
  if (count != nullptr) *count = n;
  return TemporaryNameWith(name, n);
}

bool PrepareForTemporariesIn(const std::string& hostPath, std::string* err) {
  std::string why;  // another's leftover that stays is no failure of this run
  dos::ClearStaleTemporaries(hostPath, &why);
  SignalsBlocked blocked;  // the handler takes the marks out
  return dos::MarkFolder(hostPath, err);
}

bool DoneWithTemporariesIn(const std::string& hostPath, std::string* err) {
  SignalsBlocked blocked;
  return dos::UnmarkFolder(hostPath, err);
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
