#include "platform/dos/temporary_marks.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/dos/last_error.h"

namespace dos {

const char TemporariesMark[] = ".vorlan-temporaries";

namespace {

constexpr int MostEntries = 100;  // "PID-0" to "PID-99": earlier ones of a reused pid
constexpr int MostAttempts = 10;  // a clearing may remove the mark meanwhile

// One entry of this process. Kept in a list that only grows, each node written whole
// before it is linked in, so that a signal handler can walk it at any time.
struct Entry {
  std::string mark, path;  // path "" where the mark stands without entries
  volatile sig_atomic_t live = 1;
  int uses = 0;  // the named temporaries it stands for
  Entry* next = nullptr;
};

Entry* volatile entries = nullptr;

std::mutex& Lock() {
  static auto* lock = new std::mutex;
  return *lock;
}

// The live entry of each folder marked.
std::map<std::string, Entry*>& Marked() {
  static auto* marked = new std::map<std::string, Entry*>;
  return *marked;
}

std::string KeyOf(const std::string& folder) {
  return folder.empty() ? "." : folder;
}

std::string MarkIn(const std::string& folder) {
  return KeyOf(folder) + "/" + TemporariesMark;
}

void Remember(const std::string& folder, const std::string& mark, const std::string& path) {
  auto* entry = new Entry;
  entry->mark = mark;
  entry->path = path;
  entry->uses = 1;
  entry->next = entries;
  entries = entry;
  Marked()[folder] = entry;
}

// A file system without hard links (EPERM, EOPNOTSUPP, EMLINK): the mark stands there
// without entries, and for good, so every clearing reads the folder.
bool NoHardLinks(int code) {
  return code == EPERM || code == EOPNOTSUPP || code == EMLINK;
}

// Removes the mark when no entry is linked to it: under its lock, which every process
// takes before it links an entry, so that none is linked to a mark removed meanwhile.
// Async-signal-safe. false with errno set when the mark stays although it should go.
bool RemoveMarkIfUnused(const char* mark) {
  int fd = open(mark, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ELOOP || errno == ENXIO;
  bool done = true;
  struct stat info;
  if (flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      info.st_nlink == 1 && info.st_size == 0)
    done = unlink(mark) == 0 || errno == ENOENT;
  int code = errno;
  flock(fd, LOCK_UN);  // held for moments only: let go before the close, whatever it says
  close(fd);
  errno = code;
  return done;
}

// Links this process's entry to the mark, made when missing. 1: linked, as
// *path; 0: the mark stands without entries (something else has its name, or the file
// system has no hard links); -1 with errno set.
int LinkEntry(const std::string& mark, std::string* path) {
  std::string prefix = mark + "." + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < MostAttempts; ++attempt) {
    int fd = open(mark.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return errno == ELOOP || errno == EISDIR || errno == ENXIO ? 0 : -1;
    struct stat info;
    int linked = -1;
    if (flock(fd, LOCK_EX) != 0 || fstat(fd, &info) != 0) {
      linked = -1;
    } else if (!S_ISREG(info.st_mode) || info.st_size != 0) {
      linked = 0;
    } else if (info.st_nlink == 0) {
      linked = 2;  // removed before the lock was had: made again
    } else {
      std::string self = "/proc/self/fd/" + std::to_string(fd);
      for (int n = 0; n < MostEntries && linked < 0; ++n) {
        *path = prefix + std::to_string(n);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path->c_str(), AT_SYMLINK_FOLLOW) == 0)
          linked = 1;
        else if (errno != EEXIST)
          break;
      }
      // Without hard links the mark stays for good: a byte in it says so.
      if (linked < 0 && NoHardLinks(errno)) linked = pwrite(fd, "x", 1, 0) == 1 ? 0 : -1;
    }
    int code = errno;
    flock(fd, LOCK_UN);
    close(fd);
    if (linked < 0) RemoveMarkIfUnused(mark.c_str());  // made for nothing
    errno = code;
    if (linked != 2) return linked;
  }
  return -1;
}

// "PID-N" (or "PID"): the process id; 0 for any other name.
pid_t PidOf(const char* name) {
  char* end = nullptr;
  long pid = std::strtol(name, &end, 10);
  if (end == name || pid <= 0 || pid > 0x3FFFFFFF) return 0;
  if (*end == '-') {
    const char* count = end + 1;
    std::strtol(count, &end, 10);
    if (end == count) return 0;
  }
  return *end == '\0' && name[0] >= '0' && name[0] <= '9' ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

bool ProcessGone(pid_t pid) {
  return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

bool MarkFolder(const std::string& folder, std::string* err) {
  std::lock_guard<std::mutex> lock(Lock());
  std::string key = KeyOf(folder);
  auto known = Marked().find(key);
  if (known != Marked().end()) {
    ++known->second->uses;
    return true;
  }
  std::string mark = MarkIn(key), path;
  int linked = LinkEntry(mark, &path);
  if (linked >= 0) {
    Remember(key, mark, linked == 1 ? path : "");
    return true;
  }
  int code = errno;
  *err = std::string("cannot mark the folder for temporaries (") + TemporariesMark +
         "): " + ErrorText(code);
  errno = code;
  return false;
}

bool MarkShows(const std::string& folder) {
  struct stat info;
  return lstat(MarkIn(folder).c_str(), &info) == 0 || errno != ENOENT;
}

void ClearDeadMarks(const std::string& folder, const std::vector<std::string>& dotNames) {
  std::string key = KeyOf(folder), prefix = std::string(TemporariesMark) + ".";
  for (const std::string& name : dotNames) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    pid_t pid = PidOf(name.c_str() + prefix.size());
    if (pid != 0 && ProcessGone(pid)) unlink((key + "/" + name).c_str());
  }
  RemoveMarkIfUnused(MarkIn(key).c_str());
}

bool UnmarkFolder(const std::string& folder, std::string* err) {
  std::lock_guard<std::mutex> lock(Lock());
  auto known = Marked().find(KeyOf(folder));
  if (known == Marked().end() || --known->second->uses > 0) return true;
  Entry* entry = known->second;
  Marked().erase(known);
  entry->live = 0;
  if (entry->path.empty()) return true;
  std::string stays;
  if (unlink(entry->path.c_str()) != 0 && errno != ENOENT) {
    stays = entry->path;
  } else if (!RemoveMarkIfUnused(entry->mark.c_str())) {
    stays = entry->mark;  // with no entry: the next program to look removes it
  } else {
    return true;
  }
  int code = errno;
  *err = "the mark " + stays.substr(stays.rfind('/') + 1) + " stays: " + ErrorText(code);
  return false;
}

void UnmarkFoldersFromSignal() {
  for (Entry* entry = entries; entry != nullptr; entry = entry->next) {
    if (!entry->live || entry->path.empty()) continue;
    unlink(entry->path.c_str());
    RemoveMarkIfUnused(entry->mark.c_str());
  }
}

}  // namespace dos
