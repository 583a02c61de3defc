#include "platform/dos/folder_index.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <unordered_map>

#include "platform/dos/ascii_case.h"
#include "platform/dos/folder_names.h"

namespace dos {

namespace {

// A change this close before a read might share its time stamp with a later change.
constexpr time_t UnsureSeconds = 2;
constexpr size_t MostFolders = 64;
// A folder this large (its size in bytes grows by some 20 to 32 bytes a name on ext4 and
// tmpfs) is watched when it is read.
constexpr off_t LargeFolderBytes = 64 * 1024;
// A folder this small (some 500 names) costs less to read again than a watch.
constexpr off_t WatchedFolderBytes = 16 * 1024;
constexpr uint32_t WatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

time_t clockAhead = 0;  // seconds a test has moved the clock on

// Whether info was taken well after the last change it shows.
bool Settled(const struct stat& info) {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  now.tv_sec += clockAhead;
  return now.tv_sec - info.st_mtim.tv_sec > UnsureSeconds &&
         now.tv_sec - info.st_ctim.tv_sec > UnsureSeconds;
}

}  // namespace

std::string NameKey(const std::string& name) {
  // Host names: the DOS side's code page names reach here converted (host_path.cpp). In
  // the locale's encoding (UTF-8) a byte below 0x80 is never part of a longer character,
  // so folding a to z byte by byte never touches a converted double-byte character, whose
  // trail byte in the code page may be a letter ("ツ" is 0x83 0x63).
  std::string key = name;
  for (char& c : key) c = UpperAscii(c);
  return key;
}

namespace {

// A folder known from an earlier read. With a watch, the kernel's change events keep its
// names up to date, and its times only tell of changes the events cannot show (another
// machine's, on a network file system); without one, its times alone decide.
struct KnownFolder {
  std::shared_ptr<FolderNames> names;  // nullptr: to be read again
  int watch = -1;
  bool changedSinceTimes = false;  // events came in: the times are taken afresh
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified = {}, changed = {};
  bool settled = false;  // without a watch: read well after its last change

  void TakeTimes(const struct stat& info) {
    device = info.st_dev;
    inode = info.st_ino;
    modified = info.st_mtim;
    changed = info.st_ctim;
    changedSinceTimes = false;
  }
  bool SameTimes(const struct stat& info) const {
    return info.st_dev == device && info.st_ino == inode && SameTime(info.st_mtim, modified) &&
           SameTime(info.st_ctim, changed);
  }
};

class Folders;
Folders& KnownFolders();

// Every folder known, and the change notifications behind them. Lookups come from one
// thread.
class Folders {
 public:
  ~Folders() {
    if (notify_ >= 0) close(notify_);
  }

  // Each method takes the folder as a stat of it showed it (info), taken before it is
  // read: a change after that stat is seen by the next lookup.

  // The names of folder when they are known and still hold, without reading it;
  // nullptr otherwise.
  std::shared_ptr<const FolderNames> Known(const std::string& folder, const struct stat& info) {
    auto place = known_.find(folder);
    if (place != known_.end() && place->second.names && Current(&place->second, info)) {
      return place->second.names;
    }
    // The same folder, known under another path (/bin and /usr/bin).
    for (auto& [path, other] : known_) {
      if (path != folder && other.names && Current(&other, info)) return other.names;
    }
    return nullptr;
  }

  // The names of folder as they are now, all of them.
  std::shared_ptr<const FolderNames> Names(const std::string& folder, const struct stat& info) {
    if (!S_ISDIR(info.st_mode)) return nullptr;
    auto place = known_.find(folder);
    if (place == known_.end()) {
      if (known_.size() >= MostFolders) Forget();
      place = known_.emplace(folder, KnownFolder{}).first;
    }
    KnownFolder& known = place->second;
    if (known.names && Current(&known, info)) return known.names;
    bool readBefore = known.inode != 0;
    if (readBefore && known.watch >= 0 &&
        (info.st_dev != known.device || info.st_ino != known.inode)) {
      // Another folder has come to this path (one above it was renamed): the watch
      // still follows the old one.
      Unwatch(folder, known.watch);
      known.watch = -1;
    }
    // Watched before it is read, so that no change falls between.
    if (known.watch < 0 && WorthAWatch(info, readBefore)) known.watch = Watch(folder);
    known.names = SameFolderRead(folder, info);
    if (!known.names) known.names = ReadFolderNames(folder, info.st_size);
    known.TakeTimes(info);
    known.settled = Settled(info);
    return known.names;
  }

 private:
  // Whether the names known still hold, by the times of info.
  static bool Current(KnownFolder* known, const struct stat& info) {
    if (known->watch >= 0 && known->changedSinceTimes && info.st_dev == known->device &&
        info.st_ino == known->inode) {
      known->TakeTimes(info);  // the events told of these changes
      return true;
    }
    return known->SameTimes(info) && (known->watch >= 0 || known->settled);
  }

  // A watch costs some 15 us (made, then stopped before the process ends, StopWatches),
  // about what reading a folder of 100 names costs and a tenth of reading one of 16 KB
  // (some 600 names) again; a folder that stays as it was (those of PATH) needs none: its
  // times tell. So a folder is watched when it is large (its first read costs some
  // 0.5 ms or more, and a change by the process would cost another), or of some size and
  // changing.
  static bool WorthAWatch(const struct stat& info, bool readBefore) {
    if (info.st_size >= LargeFolderBytes) return true;
    return info.st_size >= WatchedFolderBytes && (readBefore || !Settled(info));
  }

  // The names of the same folder kept under another path (/bin and /usr/bin) when they
  // still hold, nullptr when there are none.
  std::shared_ptr<FolderNames> SameFolderRead(const std::string& folder, const struct stat& info) {
    for (auto& [path, other] : known_) {
      if (path != folder && other.names && Current(&other, info)) {
        return other.names;
      }
    }
    return nullptr;
  }

  // A watch on folder, -1 when none can be had (then its times alone decide).
  int Watch(const std::string& folder) {
    if (notify_ == -2) {
      notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      watcher_ = getpid();
      if (notify_ >= 0) atexit([] { KnownFolders().StopWatchesAtEnd(); });
    }
    if (notify_ < 0) return -1;
    int watch = inotify_add_watch(notify_, folder.c_str(), WatchedEvents);
    if (watch >= 0) byWatch_.emplace(watch, folder);
    return watch;
  }

  // Stops the watch of folder; the kernel's watch stays while another path shares it.
  void Unwatch(const std::string& folder, int watch) {
    auto [from, to] = byWatch_.equal_range(watch);
    int paths = 0;
    for (auto path = from; path != to;) {
      if (path->second == folder) {
        path = byWatch_.erase(path);
      } else {
        ++paths;
        ++path;
      }
    }
    if (paths == 0) inotify_rm_watch(notify_, watch);
  }

  void Forget() {
    known_.clear();
    StopWatches();
  }

 public:
  // Stops every watch; the descriptor stays open for later ones. A process that ends, or
  // closes the descriptor, while a watch is in place waits for the kernel to let its
  // watches go (a grace period, some 16 ms here: more than reading 50,000 names costs);
  // one whose watches were stopped before, and whose descriptor is closed by its end, does
  // not wait. Called when the process ends (exit), and when every folder is forgotten.
  void StopWatches() {
    for (auto& [watch, path] : byWatch_) inotify_rm_watch(notify_, watch);
    byWatch_.clear();
    for (auto& [folder, known] : known_) {
      if (known.watch >= 0) known = KnownFolder{};  // read again if asked for again
    }
  }

  // A child made by fork shares the descriptor and its watches: only the process that
  // made them stops them as it ends.
  void StopWatchesAtEnd() {
    if (getpid() == watcher_) StopWatches();
  }

 private:
  // Brings the names known up to date with the changes the kernel reported (once a
  // lookup, before its first stat).
 public:
  void TakeEvents() {
    if (notify_ < 0) return;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      ssize_t count = read(notify_, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return;
      for (ssize_t at = 0; at < count;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        Take(*event);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  void Take(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) {
      for (auto& [folder, known] : known_) known.names = nullptr;
      return;
    }
    // One watch serves every path of the same folder (/bin and /usr/bin, a link).
    auto [from, to] = byWatch_.equal_range(event.wd);
    if (from == to) return;
    if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
      for (auto path = from; path != to; ++path) known_.erase(path->second);
      if (!(event.mask & IN_IGNORED)) inotify_rm_watch(notify_, event.wd);
      byWatch_.erase(from, to);
      return;
    }
    if (event.len == 0) return;
    std::string_view name(event.name, strnlen(event.name, event.len));
    for (auto path = from; path != to; ++path) {
      auto place = known_.find(path->second);
      if (place == known_.end() || !place->second.names) continue;
      KnownFolder& known = place->second;
      known.changedSinceTimes = true;
      if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
        known.names->Add(name);
      } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
        known.names->Remove(name);
      }
    }
  }

  int notify_ = -2;    // -2: not opened yet
  pid_t watcher_ = 0;  // the process that opened it
  std::unordered_map<std::string, KnownFolder> known_;
  std::unordered_multimap<int, std::string> byWatch_;  // a folder may have several paths
};

// Never destroyed: a process ending with 100,000 names kept would spend milliseconds
// freeing them one by one.
Folders& KnownFolders() {
  static Folders* folders = new Folders;
  return *folders;
}

}  // namespace

void StampFromInfo(const struct stat& info, EntryStamp* stamp) {
  stamp->device = info.st_dev;
  stamp->inode = info.st_ino;
  stamp->mode = info.st_mode;
  stamp->size = info.st_size;
  stamp->modified = info.st_mtim;
  stamp->changed = info.st_ctim;
  stamp->settled = Settled(info);
}

void SetFolderClockAhead(time_t seconds) {
  clockAhead = seconds;
}

FolderLookup::FolderLookup() = default;
FolderLookup::~FolderLookup() = default;

bool StampEntry(const std::string& path, EntryStamp* stamp) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  StampFromInfo(info, stamp);
  return true;
}

bool SameStamp(const EntryStamp& kept, const EntryStamp& now) {
  return kept.settled && now.device == kept.device && now.inode == kept.inode &&
         now.mode == kept.mode && now.size == kept.size && SameTime(now.modified, kept.modified) &&
         SameTime(now.changed, kept.changed);
}

bool StillAsStamped(const std::string& path, const EntryStamp& stamp) {
  struct stat info;
  if (!stamp.settled || stat(path.c_str(), &info) != 0) return false;
  EntryStamp now;
  StampFromInfo(info, &now);
  return SameStamp(stamp, now);
}

const struct stat* FolderLookup::InfoOf(const std::string& folder) {
  auto seen = seen_.find(folder);
  if (seen == seen_.end()) {
    if (seen_.empty()) KnownFolders().TakeEvents();
    Seen looked;
    looked.exists = stat(folder.c_str(), &looked.info) == 0;
    seen = seen_.emplace(folder, looked).first;
  }
  return seen->second.exists ? &seen->second.info : nullptr;
}

const FolderNames* FolderLookup::KnownNames(const std::string& folder) {
  const struct stat* info = InfoOf(folder);
  Seen& seen = seen_[folder];
  if (!seen.names && info) seen.names = KnownFolders().Known(folder, *info);
  return seen.names.get();
}

const FolderNames* FolderLookup::NamesOf(const std::string& folder) {
  const struct stat* info = InfoOf(folder);
  Seen& seen = seen_[folder];
  if (info && !seen.read && !seen.names) {
    seen.names = KnownFolders().Names(folder, *info);
    seen.read = true;
  }
  return seen.names.get();
}

int FolderLookup::FindIfKnown(const std::string& folder, const std::string& name,
                              std::string* found) {
  const FolderNames* names = KnownNames(folder);
  if (!names) return 0;
  *found = names->AsDosFinds(name);
  return 1;
}

std::string FolderLookup::FindIgnoringCase(const std::string& folder, const std::string& name) {
  KnownNames(folder);
  const FolderNames* names = NamesOf(folder);
  if (!names) return "";
  return names->FirstOfKey(name);
}

bool FolderLookup::StampOf(const std::string& folder, EntryStamp* stamp) {
  const struct stat* info = InfoOf(folder);
  if (!info) return false;
  StampFromInfo(*info, stamp);
  return true;
}

}  // namespace dos
