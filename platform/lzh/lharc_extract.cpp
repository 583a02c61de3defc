#include "platform/lzh/lharc_extract.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/dos/ascii_case.h"
#include "platform/dos/drives.h"
#include "platform/lzh/file_io.h"
#include "platform/lzh/files_behind.h"
#include "platform/lzh/lharc_names.h"
#include "platform/lzh/temporaries.h"

namespace lzh {
namespace {

enum class What { Missing, Folder, File, Link };

// Anything that is neither folder nor link counts as a file, devices and pipes too. st must come
// from a call that does not follow links, or Link would never be seen.
What WhatOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return What::Folder;
  return S_ISLNK(st.st_mode) ? What::Link : What::File;
}

What WhatOf(MemberKind kind) {
  if (kind == MemberKind::Folder) return What::Folder;
  return kind == MemberKind::Link ? What::Link : What::File;
}

std::string Folded(const std::string& part) {
  std::string folded = part;
  for (char& c : folded) c = dos::UpperAscii(c);
  return folded;
}

std::string Joined(const std::vector<std::string>& parts, size_t count) {
  std::string path;
  for (size_t i = 0; i < count; ++i) path += (i ? "/" : "") + parts[i];
  return path;
}

// Opens folder name below fd without following a link. Returns the descriptor, or -1
// with errno.
int OpenBelow(int fd, const std::string& name) {
  return openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Reads errno, so call it before anything else can change it. Opening with O_NOFOLLOW and
// O_DIRECTORY may report a link as either ELOOP or ENOTDIR, hence one message for both.
std::string OpenError(const std::string& path) {
  return errno == ELOOP || errno == ENOTDIR ? "a link or file is on its way (" + path + ")"
                                            : std::string(std::strerror(errno));
}

// Sets *err to why; returns false, for a caller to return.
bool Fail(const std::string& why, std::string* err) {
  *err = why;
  return false;
}

// The real path of the folder open at fd; "" when it cannot be told.
std::string RealPathOf(int fd) {
  char path[PATH_MAX];
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  ssize_t n = readlink(self.c_str(), path, sizeof path - 1);
  return n <= 0 ? "" : std::string(path, static_cast<size_t>(n));
}

// Holds SIGINT, SIGTERM and SIGHUP back from a helper thread while it lives (when
// held), so that they come to the thread that started it.
class SignalsHeld {
 public:
  explicit SignalsHeld(bool held) : held_(held) {
    if (!held_) return;
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() {
    if (held_) pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  bool held_;
  sigset_t old_;
};

bool Within(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

}  // namespace

std::string BelowTheFolder(const std::string& name, bool* stripped) {
  size_t from = 0;
  if (name.size() >= 2 && name[1] == ':' && dos::DriveOfLetter(name[0]) >= 0) from = 2;
  while (from < name.size() && (name[from] == '/' || name[from] == '\\')) ++from;
  *stripped = from > 0;
  return name.substr(from);
}

std::vector<std::string> NameParts(const std::string& name) {
  std::vector<std::string> parts(1);
  for (char c : name) {
    if (c == '/' || c == '\\')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  while (parts.size() > 1 && parts.back().empty()) parts.pop_back();  // a folder's "NAME/"
  for (const std::string& part : parts) {
    if (part.empty() || part == "." || part == "..") return {};
    for (char c : part)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
  }
  return parts;
}

struct Extraction::Entry {
  std::string name;  // as found, or as the member names it
  What what = What::Missing;
  bool onDisk = false;
  bool madeLink = false;  // a link member of the archive makes it
};

struct Extraction::Folder {
  bool onDisk = false;
  bool listed = false;
  std::unordered_map<std::string, std::string> listing;  // folded name -> its entry, once read
};

// What members make, by the hash of each place's path below the root: a table sized once
// for every part of every name, a word a place, the kind in its low two bits. Two paths
// of one hash would only make the plan refuse a member, never lose a file.
class Extraction::PlannedKinds {
 public:
  void Size(size_t places) {
    size_t capacity = 16;
    while (capacity < places + places / 2) capacity *= 2;
    slots_.assign(capacity, 0);
  }
  // What a member makes at path; false when none does.
  bool Find(const std::string& path, MemberKind* kind) const {
    uint64_t key = Key(path);
    for (size_t at = key & Mask();; at = (at + 1) & Mask()) {
      if (slots_[at] == 0) return false;
      if ((slots_[at] & ~KindBits) == key) {
        *kind = static_cast<MemberKind>((slots_[at] & KindBits) - 1);
        return true;
      }
    }
  }
  void Set(const std::string& path, MemberKind kind) {
    uint64_t key = Key(path);
    size_t at = key & Mask();
    while (slots_[at] != 0 && (slots_[at] & ~KindBits) != key) at = (at + 1) & Mask();
    slots_[at] = key | (static_cast<uint64_t>(kind) + 1);
  }

 private:
  static constexpr uint64_t KindBits = 3;
  static uint64_t Key(const std::string& path) {
    return static_cast<uint64_t>(std::hash<std::string>()(path)) & ~KindBits;
  }
  size_t Mask() const { return slots_.size() - 1; }
  std::vector<uint64_t> slots_;
};

namespace {

std::string PathIn(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

Extraction::Extraction() : plannedKinds_(std::make_unique<PlannedKinds>()) {}

Extraction::~Extraction() {
  if (reached_.fd >= 0) close(reached_.fd);
  if (root_ >= 0) close(root_);
}

bool Extraction::Open(const std::string& hostPath, std::string* err) {
  if (hostPath.empty()) return Fail("no current folder", err);
  root_ = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root_ < 0) return Fail(std::strerror(errno), err);
  rootPath_ = hostPath;
  allowed_.push_back(RealPathOf(root_));
  // Every drive the user mapped; Z: only where it is not the default, the whole disk.
  for (int d = 0; d < dos::DriveCount; ++d) {
    std::string root = dos::DriveExists(d) ? dos::DriveRoot(d) : "";
    if (root.empty() || (d == dos::DriveCount - 1 && root == "/")) continue;
    if (char* real = realpath(root.c_str(), nullptr)) {
      allowed_.push_back(real);
      std::free(real);
    }
  }
  return true;
}

int Extraction::Allowed(int fd) const {
  std::string real = RealPathOf(fd);
  for (const std::string& root : allowed_)
    if (!root.empty() && Within(real, root)) return 1;
  return 0;
}

int Extraction::EnterPart(int fd, const std::string& part, const std::string& path, bool link,
                          std::string* err) {
  if (!link) {
    int next = OpenBelow(fd, part);
    if (next < 0) Fail(OpenError(path), err);
    return next;
  }
  int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (next < 0) {
    Fail(errno == ENOTDIR ? "a link to a file is on its way (" + path + ")"
                          : "a link on its way leads nowhere (" + path + ")",
         err);
    return -1;
  }
  if (Allowed(next)) return next;
  close(next);
  Fail("a link on its way leads out of the folder and every mapped drive (" + path + ")", err);
  return -1;
}

Extraction::Folder& Extraction::FolderAt(const std::string& path, bool onDisk) {
  std::unique_ptr<Folder>& folder = folders_[path];
  if (!folder) {
    folder = std::make_unique<Folder>();
    folder->onDisk = onDisk;
  }
  return *folder;
}

std::vector<std::string> Extraction::PartsOf(const Member& m, bool* stripped, std::string* why) {
  // A name (or a link's target) with no host form refuses the archive whole.
  std::string hostName, target, err;
  if (!HostNameOf(m.name, m.codePageNames, &hostName, &err) ||
      !HostNameOf(m.linkTarget(), m.codePageNames, &target, &err)) {
    *why = m.name + ": " + err;
    return {};
  }
  std::string name = BelowTheFolder(hostName, stripped);
  std::vector<std::string> parts = NameParts(name);
  bool tooLong = name.size() >= PATH_MAX;
  for (const std::string& part : parts) tooLong = tooLong || part.size() > NAME_MAX;
  if (parts.empty()) *why = (m.name.empty() ? "(no name)" : m.name) + ": unsafe name";
  if (tooLong) *why = m.name + ": name too long";
  if (tooLong) parts.clear();
  return parts;
}

bool Extraction::Plan(const Archive& archive, const std::vector<size_t>& chosen, std::string* err) {
  archive_ = &archive;
  planned_.assign(archive.members().size(), 0);
  // Two members whose names differ only in case at some part are twins: that part is
  // then found exactly only, so each keeps its own file. Prefixes are compared as hashes
  // (folded, exact), sorted, so that the plan stays small at any number of members.
  std::vector<std::pair<size_t, size_t>> prefixes;
  prefixes.reserve(chosen.size());
  std::hash<std::string> hash;
  for (size_t i : chosen) {
    const Member& m = archive.members()[i];
    bool stripped = false;
    std::vector<std::string> parts = PartsOf(m, &stripped, err);
    if (parts.empty()) return false;
    if (stripped)
      notes_.push_back(m.name + ": taken below the folder as " + Joined(parts, parts.size()));
    std::string exact, folded;
    for (const std::string& part : parts) {
      exact += "/" + part;
      folded += "/" + Folded(part);
      prefixes.emplace_back(hash(folded), hash(exact));
    }
  }
  std::sort(prefixes.begin(), prefixes.end());
  for (size_t k = 1; k < prefixes.size(); ++k)
    if (prefixes[k].first == prefixes[k - 1].first && prefixes[k].second != prefixes[k - 1].second)
      twinned_.insert(prefixes[k].first);
  const size_t places = prefixes.size();
  std::vector<std::pair<size_t, size_t>>().swap(prefixes);
  plannedKinds_->Size(places);  // once the prefixes are gone: the two are never held at once
  for (size_t i : chosen) {
    const Member& m = archive.members()[i];
    bool stripped = false;
    std::string why;
    std::vector<std::string> parts = PartsOf(m, &stripped, &why), place;
    if (!PlanMember(m, parts, &place, &why)) return Fail(m.name + ": " + why, err);
    if (place != parts) movedPlaces_[i] = Joined(place, place.size());
    planned_[i] = lastOnDisk_ ? OnDisk : Planned;
  }
  return true;
}

bool Extraction::PlanMember(const Member& m, const std::vector<std::string>& parts,
                            std::vector<std::string>* place, std::string* err) {
  Folder* folder = &FolderAt("", true);
  int fd = root_, own = -1;
  std::string folded, why;
  size_t k = 0;
  // Members come folder by folder: one in the folder of the member before starts there.
  bool again = reached_.fd >= 0 && parts.size() == reached_.parts.size() + 1 &&
               std::equal(reached_.parts.begin(), reached_.parts.end(), parts.begin());
  if (again) {
    k = reached_.parts.size();
    folder = reached_.folder;
    fd = reached_.fd;
    *place = reached_.place;
    folded = reached_.folded;
  }
  for (; k < parts.size() && why.empty(); ++k) {
    folded += "/" + Folded(parts[k]);
    Entry e;
    std::string at = Joined(*place, place->size());
    Resolve(*folder, at, fd, parts[k], twinned_.count(std::hash<std::string>()(folded)) > 0, &e);
    place->push_back(e.name);
    std::string path = Joined(*place, place->size());
    if (k + 1 == parts.size()) {
      What wanted = WhatOf(m.kind);
      if (e.what == What::Folder && wanted != What::Folder) why = "a folder is in its place";
      if (e.what == What::File && wanted == What::Folder) why = "a file is in its place";
      if (e.what == What::Link && wanted == What::Folder) why = "a link is in its place";
      if (why.empty()) plannedKinds_->Set(path, m.kind);
      lastOnDisk_ = e.onDisk;
      if (own >= 0) {  // this folder is where the next member may start
        if (reached_.fd >= 0 && reached_.fd != root_) close(reached_.fd);
        reached_ = Reached{{parts.begin(), parts.end() - 1},
                           {place->begin(), place->end() - 1},
                           folded.substr(0, folded.rfind('/')),
                           folder,
                           own};
        own = -1;
      }
      break;
    }
    if (e.madeLink) why = "a link of the archive is on its way (" + path + ")";
    if (e.what == What::File) why = path + " is a file, not a folder";
    if (!why.empty()) break;
    bool link = e.what == What::Link || followed_.count(path) > 0;
    plannedKinds_->Set(path, MemberKind::Folder);
    int next = -1;
    if (e.onDisk && fd >= 0 && (next = EnterPart(fd, e.name, path, link, &why)) < 0) break;
    if (link) followed_.insert(path);
    if (own >= 0) close(own);
    fd = own = next;
    folder = &FolderAt(path, next >= 0);
  }
  if (own >= 0) close(own);
  return why.empty() || Fail(why, err);
}

void Extraction::Resolve(Folder& folder, const std::string& at, int fd, const std::string& part,
                         bool twinned, Entry* entry) {
  struct stat st;
  entry->name = part;
  if (fd >= 0 && fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    entry->what = WhatOf(st);
    entry->onDisk = true;
  }
  MemberKind planned;
  if (plannedKinds_->Find(PathIn(at, part), &planned)) {
    if (planned != MemberKind::Folder || entry->what != What::Folder) entry->what = WhatOf(planned);
    entry->madeLink = planned == MemberKind::Link;
    return;
  }
  if (entry->onDisk || twinned || fd < 0) return;
  if (!folder.listed) {
    // Each name without regard to case, once: the first in byte order of its spellings.
    folder.listed = true;
    int copy = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr) {
      while (struct dirent* d = readdir(dir)) {
        std::string name = d->d_name;
        if (name.find('\\') != std::string::npos) continue;
        auto spelling = folder.listing.emplace(Folded(name), name);
        if (!spelling.second && name < spelling.first->second) spelling.first->second = name;
      }
      closedir(dir);
    } else if (copy >= 0) {
      close(copy);
    }
  }
  auto found = folder.listing.find(Folded(part));
  if (found == folder.listing.end()) return;
  const std::string& name = found->second;
  if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  entry->name = name;
  entry->what = WhatOf(st);
  entry->onDisk = true;
  MemberKind twin;
  if (plannedKinds_->Find(PathIn(at, name), &twin)) {
    entry->what = WhatOf(twin);
    entry->madeLink = twin == MemberKind::Link;
  }
}

std::string Extraction::PlaceOf(size_t i) const {
  if (i >= planned_.size() || !planned_[i]) return "";
  auto moved = movedPlaces_.find(i);
  if (moved != movedPlaces_.end()) return moved->second;
  bool stripped = false;
  std::string why;
  std::vector<std::string> parts = PartsOf(archive_->members()[i], &stripped, &why);
  return Joined(parts, parts.size());
}

}  // namespace lzh

namespace lzh {

// Receives the decoded members and writes each into a temporary beside its planned
// place; Commit then renames them all into place, Undo removes them. A temporary is
// known by its member and its count alone, so that many members cost little memory; a
// signal is only marked while this works (DeferredSignals), and the temporaries made
// so far are removed before lharc ends.
class Extraction::Writer : public MemberSink {
 public:
  Writer(Extraction& x, const Archive& archive, std::vector<std::string>* failures)
      : x_(x),
        archive_(archive),
        failures_(failures),
        behind_(std::make_unique<FilesBehind>(
            [this](uint32_t tag, uint32_t count, const std::string& why) {
              Made(tag, count, why);
            })) {
    // Sized once: doubling as it grows would hold half again as much at its peak.
    pending_.reserve(static_cast<size_t>(
        std::count_if(x_.planned_.begin(), x_.planned_.end(), [](char p) { return p != 0; })));
  }
  ~Writer() override {
    behind_.reset();
    held_.reset();
  }

  bool Begin(size_t i) override {
    if (i >= x_.planned_.size() || !x_.planned_[i] || status_ != 0) return false;
    member_ = &archive_.members()[i];
    index_ = i;
    if (SignalCame()) return Failed("interrupted");
    std::vector<std::string> folders = Split(x_.PlaceOf(i));
    name_ = folders.back();
    folders.pop_back();
    std::string why;
    bool made = EnterFolder(folders, &why);
    if (made && member_->kind == MemberKind::Folder) made = MakeFolder(&why);
    if (made && member_->kind == MemberKind::Link) made = MakeLink(&why);
    error_ = 0;
    // A small file is handed to the thread that makes files; a large one written here.
    handed_ = member_->kind == MemberKind::File && member_->Size() <= FilesBehind::Largest;
    if (handed_) bytes_.reserve(static_cast<size_t>(member_->Size()));
    if (made && member_->kind == MemberKind::File && !handed_) made = OpenFile(&why);
    if (!made) return Failed(why);
    return member_->kind == MemberKind::File;
  }

  bool Write(const char* data, size_t size) override {
    if (SignalCame()) error_ = EINTR;
    if (error_ == 0 && handed_ && bytes_.size() + size > FilesBehind::Largest) error_ = EFBIG;
    if (error_ == 0 && handed_) bytes_.append(data, size);
    if (error_ == 0 && !handed_) error_ = WriteAll(file_, data, size);
    return error_ == 0;
  }

  void End(const std::string& why) override {
    std::string reason = error_ != 0 ? std::strerror(error_) : why;
    uint32_t modified = member_->span.fields.modified;
    if (handed_) {
      handed_ = false;
      if (reason.empty())
        behind_->Add(held_, name_, std::move(bytes_), modified, static_cast<uint32_t>(index_));
      bytes_ = std::string();
      if (!reason.empty()) Failed(reason);
      return;
    }
    if (reason.empty() && modified != 0) {
      struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(modified), 0}};
      futimens(file_, times);
    }
    if (close(file_) != 0 && reason.empty()) reason = std::strerror(errno);
    file_ = -1;
    if (!reason.empty()) Failed(reason);
  }

  // Renames every temporary into its place, in archive order within each folder; after
  // a signal, the rest are removed instead. A rename changes its own folder alone, so
  // the folders are shared among a few threads, each folder always on the same one.
  void Commit() {
    held_.reset();
    folder_ = -1;
    std::vector<Run> runs;
    std::hash<std::string> hash;
    std::string last;
    for (size_t k = 0; k < pending_.size(); ++k) {
      std::string place = x_.PlaceOf(pending_[k].member);
      std::string folder = place.substr(0, place.rfind('/') + 1);
      if (runs.empty() || folder != last)
        runs.push_back(Run{static_cast<uint32_t>(k), 0, static_cast<uint32_t>(hash(folder))});
      runs.back().end = static_cast<uint32_t>(k + 1);
      last = folder;
    }
    const size_t threads = std::min<size_t>(MaxThreads, runs.size());
    std::vector<Failures> failed(threads);
    std::vector<std::thread> workers;
    for (size_t t = 1; t < threads; ++t)
      workers.emplace_back([&, t] { CommitRuns(runs, t, threads, &failed[t]); });
    if (threads > 0) CommitRuns(runs, 0, threads, &failed[0]);
    for (std::thread& worker : workers) worker.join();
    Failures all;
    for (Failures& f : failed) all.insert(all.end(), f.begin(), f.end());
    std::sort(all.begin(), all.end());
    for (auto& f : all)  // a signal's stop (no reason) is no failure of its own to report
      if (!f.second.empty()) failures_->push_back(std::move(f.second));
    if (!all.empty()) status_ = 1;
  }

  // Waits for every file handed over; then pending_ and the failures are whole, in
  // archive order.
  void Finish() {
    behind_->Wait();
    std::sort(pending_.begin(), pending_.end(),
              [](const Pending& a, const Pending& b) { return a.member < b.member; });
    std::sort(behindFailed_.begin(), behindFailed_.end());
    for (auto& f : behindFailed_) failures_->push_back(std::move(f.second));
    behindFailed_.clear();
  }

  // Removes every temporary and every folder made for them.
  void Undo() {
    for (const Pending& p : pending_) {
      std::vector<std::string> folders = Split(x_.PlaceOf(p.member));
      std::string name = folders.back(), why;
      folders.pop_back();
      bool removed =
          EnterFolder(folders, &why) &&
          (unlinkat(folder_, TemporaryNameWith(name, p.count).c_str(), 0) == 0 || errno == ENOENT);
      // A temporary that stays keeps every mark, for the next program to clear it.
      if (!removed) marked_.clear();
    }
    held_.reset();
    folder_ = -1;
    Unmark();  // before the folders made go, which the marks are in
    for (size_t k = made_.size(); k-- > 0;) rmdir(made_[k].c_str());
  }

  int status() const { return status_; }

  // Takes back the folders' marks once Commit or Undo has left no temporary behind; a
  // mark that stays is a failure of this run.
  void Unmark() {
    for (const std::string& path : marked_) {
      std::string why;
      if (DoneWithTemporariesIn(path, &why)) continue;
      failures_->push_back(why);
      status_ = 1;
    }
    marked_.clear();
  }

 private:
  // A member written, waiting for its place: the member, and the count of its temporary.
  struct Pending {
    uint32_t member;
    uint32_t count;
  };

  static std::vector<std::string> Split(const std::string& place) {
    std::vector<std::string> parts(1);
    for (char c : place) {
      if (c == '/')
        parts.emplace_back();
      else
        parts.back() += c;
    }
    return parts;
  }

  // A few contiguous members that go into one folder, and the thread that renames them.
  struct Run {
    uint32_t begin, end, thread;
  };
  static constexpr size_t MaxThreads = 4;
  using Failures = std::vector<std::pair<uint32_t, std::string>>;  // by member

  // The renames of the runs of thread t, of threads; failures into *failed.
  void CommitRuns(const std::vector<Run>& runs, size_t t, size_t threads, Failures* failed) {
    SignalsHeld held(t != 0);
    for (const Run& run : runs) {
      if (run.thread % threads != t) continue;
      std::vector<std::string> folders = Split(x_.PlaceOf(pending_[run.begin].member));
      folders.pop_back();
      std::string why;
      int fd = OpenFolder(folders, &why);
      for (uint32_t k = run.begin; k < run.end; ++k) {
        const Pending& p = pending_[k];
        const std::string& name = archive_.members()[p.member].name;
        if (fd < 0) {
          failed->emplace_back(p.member, name + ": " + why);
          continue;
        }
        std::string place = x_.PlaceOf(p.member), err;
        place = place.substr(place.rfind('/') + 1);
        std::string temp = TemporaryNameWith(place, p.count);
        bool placed = false, onDisk = x_.planned_[p.member] == OnDisk;
        if (SignalCame() || !MoveIntoPlace(fd, temp, place, onDisk, &placed, &err)) {
          failed->emplace_back(p.member, err.empty() ? "" : name + ": " + err);
          if (!placed) unlinkat(fd, temp.c_str(), 0);  // it was not moved
        }
      }
      if (fd >= 0) close(fd);
    }
  }

  // The folder of a place, open, through the links the plan follows; -1 with *err set.
  int OpenFolder(const std::vector<std::string>& folders, std::string* err) const {
    int fd = openat(x_.root_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string path;
    for (size_t k = 0; k < folders.size() && fd >= 0; ++k) {
      path += (path.empty() ? "" : "/") + folders[k];
      int next = x_.EnterPart(fd, folders[k], path, x_.followed_.count(path) > 0, err);
      close(fd);
      fd = next;
    }
    return fd;
  }

  // What the thread that makes files tells of the file of member tag.
  void Made(uint32_t tag, uint32_t count, const std::string& why) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (why.empty()) {
      pending_.push_back(Pending{tag, count});
      return;
    }
    behindFailed_.emplace_back(tag, archive_.members()[tag].name + ": " + why);
    status_ = 1;
  }

  bool Failed(const std::string& why) {
    failures_->push_back(member_->name + ": " + why);
    status_ = 1;
    return false;
  }

  std::string HostPath(const std::vector<std::string>& folders, const std::string& name) const {
    std::string path = x_.rootPath_;
    for (const std::string& part : folders) path += "/" + part;
    return path + "/" + name;
  }

  // Opens (and makes where missing) the folders of a place, following only the links the
  // plan follows; the last one stays open for the members after it. Stale temporaries
  // of earlier runs in it are removed, and it is marked for this run's. Returns false and sets *err
  // on failure, as the three below do.
  bool EnterFolder(const std::vector<std::string>& folders, std::string* err) {
    if (folder_ >= 0 && folders == folders_) return true;
    held_.reset();  // closed once the files handed over in it are made
    folders_ = folders;
    folder_ = openat(x_.root_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string path;
    for (const std::string& part : folders) {
      path += (path.empty() ? "" : "/") + part;
      bool link = x_.followed_.count(path) > 0;
      if (!link && mkdirat(folder_, part.c_str(), 0777) == 0) made_.push_back(HostPath({}, path));
      int next = x_.EnterPart(folder_, part, path, link, err);
      close(folder_);
      folder_ = next;
      if (next < 0) {
        folders_.clear();
        return false;
      }
    }
    held_ = std::make_shared<HeldFolder>(folder_);
    if (cleaned_.insert(path).second) {
      std::string host = HostPath({}, path);
      if (!PrepareForTemporariesIn(host, err)) {
        folders_.clear();
        return false;
      }
      marked_.push_back(host);
    }
    return true;
  }

  bool MakeFolder(std::string* err) {
    if (mkdirat(folder_, name_.c_str(), 0777) == 0) {
      made_.push_back(HostPath(folders_, name_));
      return true;
    }
    struct stat st;
    if (errno == EEXIST && fstatat(folder_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode))
      return true;
    return Fail(errno == EEXIST ? "something else is in its place" : std::strerror(errno), err);
  }

  // Names a new temporary and makes it with make; the temporary waits for Commit.
  template <typename Make>
  bool MakeTemporary(Make make, std::string* err) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      unsigned count = 0;
      std::string temp = TemporaryName(name_, &count);
      if (make(temp)) {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(Pending{static_cast<uint32_t>(index_), count});
        return true;
      }
      if (errno != EEXIST) return Fail(std::strerror(errno), err);
    }
    return Fail(std::strerror(EEXIST), err);
  }

  // A link is made as stored, and takes the place of what is there, never followed.
  bool MakeLink(std::string* err) {
    // Its target in the host's form, which the plan found it has.
    std::string target;
    if (!HostNameOf(member_->linkTarget(), member_->codePageNames, &target, err)) return false;
    return MakeTemporary(
        [&](const std::string& temp) {
          return symlinkat(target.c_str(), folder_, temp.c_str()) == 0;
        },
        err);
  }

  bool OpenFile(std::string* err) {
    error_ = 0;
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    return MakeTemporary(
        [&](const std::string& temp) {
          file_ = openat(folder_, temp.c_str(), flags, 0666);
          return file_ >= 0;
        },
        err);
  }

  // Renames the written file into place where nothing is (as after Repair deleted the
  // targets); else swaps it with the old one in one step and removes the old one, or,
  // where the file system cannot swap, renames it over. Renaming over an existing file
  // makes the file system write the new one out at once, a wait for every member
  // extracted over an old file.
  static bool MoveIntoPlace(int folder, const std::string& tempName, const std::string& placeName,
                            bool onDisk, bool* placed, std::string* err) {
    const char* temp = tempName.c_str();
    const char* name = placeName.c_str();
    *placed = false;
    // The plan knows whether something is there: the likely call comes first.
    if (!onDisk && renameat2(folder, temp, folder, name, RENAME_NOREPLACE) == 0) return true;
    if ((onDisk || errno == EEXIST) &&
        renameat2(folder, temp, folder, name, RENAME_EXCHANGE) == 0) {
      *placed = true;
      // The old file is tried twice: a passing fault should not leave it behind.
      if (unlinkat(folder, temp, 0) == 0 || unlinkat(folder, temp, 0) == 0) return true;
      if (errno == EISDIR) {  // a folder came into its place meanwhile: it goes back
        *placed = renameat2(folder, temp, folder, name, RENAME_EXCHANGE) != 0;
        return Fail("a folder is in its place", err);
      }
      return Fail(std::string("the old file stays as ") + temp + ": " + std::strerror(errno), err);
    }
    if (renameat(folder, temp, folder, name) != 0) return Fail(std::strerror(errno), err);
    return true;
  }

  Extraction& x_;
  const Archive& archive_;
  std::vector<std::string>* failures_;
  const Member* member_ = nullptr;
  size_t index_ = 0;
  std::vector<std::string> folders_;
  std::vector<Pending> pending_;     // guarded by mutex_ until Finish
  Failures behindFailed_;            // the same
  std::vector<std::string> made_;    // folders made, in order
  std::set<std::string> cleaned_;    // folders whose stale temporaries are gone
  std::vector<std::string> marked_;  // their host paths, marked for this run's temporaries
  int folder_ = -1, file_ = -1, error_ = 0;
  std::atomic<int> status_{0};
  std::mutex mutex_;
  std::shared_ptr<HeldFolder> held_;  // owns folder_
  std::unique_ptr<FilesBehind> behind_;
  bool handed_ = false;  // the member's bytes go to behind_
  std::string bytes_;
  std::string name_;
};

int Extraction::Write(const Archive& archive, std::vector<std::string>* failures) {
  DeferredSignals deferred;  // a signal ends lharc only once the temporaries are gone
  Writer writer(*this, archive, failures);
  std::string why;
  bool read = archive.ReadData(&writer, &why);
  writer.Finish();
  if (!read) {
    failures->push_back(why);
    writer.Undo();
    return 1;
  }
  if (writer.status() != 0) {
    writer.Undo();
    return 1;
  }
  writer.Commit();
  // A failed commit may leave temporaries: the marks stay for the next program to clear.
  if (writer.status() == 0) writer.Unmark();
  return writer.status();
}

}  // namespace lzh
