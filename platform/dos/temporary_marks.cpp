#include "platform/dos/temporary_marks.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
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
constexpr int MostAttempts = 10;  // a clearing may remove an empty mark meanwhile

// One entry of this process. Kept in a list that only grows, each node written whole
// before it is linked in, so that a signal handler can walk it at any time.
struct Entry {
  std::string mark, path;  // path "" when the mark is not a folder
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

// Makes the mark folder when missing, with the permissions of the folder it marks, so
// that whoever may write there may mark it too. 1: made or there, 0: something else has
// the name, -1 with errno set.
int MakeMark(const std::string& folder, const std::string& mark) {
  struct stat info;
  if (mkdir(mark.c_str(), 0700) == 0) {
    if (stat(KeyOf(folder).c_str(), &info) == 0)
      chmod(mark.c_str(), info.st_mode & (0777 | S_ISGID | S_ISVTX));
    return 1;
  }
  if (errno != EEXIST) return -1;
  if (lstat(mark.c_str(), &info) != 0) return errno == ENOENT ? 1 : -1;
  return S_ISDIR(info.st_mode) ? 1 : 0;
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

bool Gone(pid_t pid) {
  return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

bool MarkFolder(const std::string& folder, std::string* err) {
  std::lock_guard<std::mutex> lock(Lock());
  std::string key = KeyOf(folder);
  auto known = Marked().find(key);
  if (known != Marked().end()) {
    ++known->second->uses;
    return true;
  }
  std::string mark = MarkIn(key), prefix = mark + "/" + std::to_string(getpid()) + "-";
  int made = 0;
  for (int attempt = 0; attempt < MostAttempts; ++attempt) {
    made = MakeMark(key, mark);
    if (made < 0) break;
    if (made == 0) {
      Remember(key, mark, "");
      return true;
    }
    for (int n = 0; n < MostEntries; ++n) {
      std::string path = prefix + std::to_string(n);
      int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
      if (file >= 0) {
        close(file);
        Remember(key, mark, path);
        return true;
      }
      if (errno != EEXIST) break;
    }
    if (errno != ENOENT) break;  // else the mark was cleared meanwhile: made again
  }
  int code = errno;
  if (made > 0) rmdir(mark.c_str());  // left empty; fails while another's entry is there
  *err = std::string("cannot mark the folder for temporaries (") + TemporariesMark +
         "): " + ErrorText(code);
  errno = code;
  return false;
}

MarkSays ReadMark(const std::string& folder) {
  std::string mark = MarkIn(folder);
  struct stat info;
  if (lstat(mark.c_str(), &info) != 0) return MarkSays::Nothing;
  if (!S_ISDIR(info.st_mode)) return MarkSays::MaybeStale;
  DIR* dir = opendir(mark.c_str());
  if (dir == nullptr) return MarkSays::MaybeStale;
  int count = 0;
  bool stale = false;
  while (struct dirent* found = readdir(dir)) {
    if (found->d_name[0] == '.') continue;
    pid_t pid = PidOf(found->d_name);
    if (pid == 0 || Gone(pid)) stale = true;
    ++count;
  }
  closedir(dir);
  return stale || count == 0 ? MarkSays::MaybeStale : MarkSays::OnlyLive;
}

void ClearDeadMarks(const std::string& folder) {
  std::string mark = MarkIn(folder);
  // Never through a link put in the mark's place: only the mark's own entries go.
  int fd = open(mark.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
  if (dir == nullptr) {
    if (fd >= 0) close(fd);
    return;
  }
  while (struct dirent* found = readdir(dir)) {
    pid_t pid = PidOf(found->d_name);
    if (pid != 0 && Gone(pid)) unlinkat(dirfd(dir), found->d_name, 0);
  }
  closedir(dir);
  rmdir(mark.c_str());  // fails while an entry is left, as it should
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
  } else if (rmdir(entry->mark.c_str()) != 0 && errno != ENOTEMPTY && errno != EEXIST &&
             errno != ENOENT && errno != EBUSY) {
    stays = entry->mark;  // empty: the next program to look removes it
  } else {
    return true;
  }
  int code = errno;
  *err = "the mark " + stays.substr(stays.rfind(TemporariesMark)) + " stays: " + ErrorText(code);
  return false;
}

void UnmarkFoldersFromSignal() {
  for (Entry* entry = entries; entry != nullptr; entry = entry->next) {
    if (!entry->live || entry->path.empty()) continue;
    unlink(entry->path.c_str());
    rmdir(entry->mark.c_str());
  }
}

}  // namespace dos
