#include "platform/lzh/lharc_extract.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos/ascii_case.h"
#include "platform/dos/drives.h"
#include "platform/lzh/file_io.h"
#include "platform/lzh/lharc_names.h"
#include "platform/lzh/temporaries.h"

namespace lzh {
namespace {

enum class What { Missing, Folder, File, Link };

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
  std::unordered_map<std::string, MemberKind> planned;   // what members make in it
};

Extraction::Extraction() = default;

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
  std::vector<std::pair<size_t, size_t>>().swap(prefixes);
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
    Resolve(*folder, fd, parts[k], twinned_.count(std::hash<std::string>()(folded)) > 0, &e);
    place->push_back(e.name);
    std::string path = Joined(*place, place->size());
    if (k + 1 == parts.size()) {
      What wanted = WhatOf(m.kind);
      if (e.what == What::Folder && wanted != What::Folder) why = "a folder is in its place";
      if (e.what == What::File && wanted == What::Folder) why = "a file is in its place";
      if (e.what == What::Link && wanted == What::Folder) why = "a link is in its place";
      if (why.empty()) folder->planned[e.name] = m.kind;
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
    folder->planned[e.name] = MemberKind::Folder;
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

void Extraction::Resolve(Folder& folder, int fd, const std::string& part, bool twinned,
                         Entry* entry) {
  struct stat st;
  entry->name = part;
  if (fd >= 0 && fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    entry->what = WhatOf(st);
    entry->onDisk = true;
  }
  auto planned = folder.planned.find(part);
  if (planned != folder.planned.end()) {
    if (planned->second != MemberKind::Folder || entry->what != What::Folder)
      entry->what = WhatOf(planned->second);
    entry->madeLink = planned->second == MemberKind::Link;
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
  auto twin = folder.planned.find(name);
  if (twin != folder.planned.end()) {
    entry->what = WhatOf(twin->second);
    entry->madeLink = twin->second == MemberKind::Link;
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
      : x_(x), archive_(archive), failures_(failures) {}
  ~Writer() override {
    if (folder_ >= 0) close(folder_);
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
    if (made && member_->kind == MemberKind::File) made = OpenFile(&why);
    if (!made) return Failed(why);
    return member_->kind == MemberKind::File;
  }

  bool Write(const char* data, size_t size) override {
    if (SignalCame()) error_ = EINTR;
    if (error_ == 0) error_ = WriteAll(file_, data, size);
    return error_ == 0;
  }

  void End(const std::string& why) override {
    std::string reason = error_ != 0 ? std::strerror(error_) : why;
    uint32_t modified = member_->span.fields.modified;
    if (reason.empty() && modified != 0) {
      struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(modified), 0}};
      futimens(file_, times);
    }
    if (close(file_) != 0 && reason.empty()) reason = std::strerror(errno);
    file_ = -1;
    if (!reason.empty()) Failed(reason);
  }

  // Renames every temporary into its place, in archive order; after a signal, the rest
  // are removed instead.
  void Commit() {
    for (const Pending& p : pending_) {
      std::vector<std::string> folders = Split(x_.PlaceOf(p.member));
      std::string name = folders.back(), temp = TemporaryNameWith(name, p.count), why;
      folders.pop_back();
      if (!EnterFolder(folders, &why)) {
        failures_->push_back(archive_.members()[p.member].name + ": " + why);
        status_ = 1;
        continue;
      }
      bool onDisk = x_.planned_[p.member] == OnDisk;
      placed_ = false;
      if (SignalCame() || !MoveIntoPlace(temp, name, onDisk, &why)) {
        if (!why.empty()) failures_->push_back(archive_.members()[p.member].name + ": " + why);
        status_ = 1;
        if (!placed_) unlinkat(folder_, temp.c_str(), 0);  // it was not moved
      }
    }
  }

  // Removes every temporary and every folder made for them.
  void Undo() {
    for (const Pending& p : pending_) {
      std::vector<std::string> folders = Split(x_.PlaceOf(p.member));
      std::string name = folders.back(), why;
      folders.pop_back();
      if (EnterFolder(folders, &why))
        unlinkat(folder_, TemporaryNameWith(name, p.count).c_str(), 0);
    }
    if (folder_ >= 0) close(folder_);
    folder_ = -1;
    for (size_t k = made_.size(); k-- > 0;) rmdir(made_[k].c_str());
  }

  int status() const { return status_; }

 private:
  // A member written, waiting for its place: the member, and the count of its temporary.
  struct Pending {
    size_t member;
    unsigned count;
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
  // of earlier runs in it are removed. Returns false and sets *err on failure, as the
  // three below do.
  bool EnterFolder(const std::vector<std::string>& folders, std::string* err) {
    if (folder_ >= 0 && folders == folders_) return true;
    if (folder_ >= 0) close(folder_);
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
    if (cleaned_.insert(path).second) RemoveStaleTemporariesIn(HostPath({}, path));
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
        pending_.push_back(Pending{index_, count});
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
  bool MoveIntoPlace(const std::string& tempName, const std::string& placeName, bool onDisk,
                     std::string* err) {
    const char* temp = tempName.c_str();
    const char* name = placeName.c_str();
    placed_ = false;
    // The plan knows whether something is there: the likely call comes first.
    if (!onDisk && renameat2(folder_, temp, folder_, name, RENAME_NOREPLACE) == 0) return true;
    if ((onDisk || errno == EEXIST) &&
        renameat2(folder_, temp, folder_, name, RENAME_EXCHANGE) == 0) {
      placed_ = true;
      // The old file is tried twice: a passing fault should not leave it behind.
      if (unlinkat(folder_, temp, 0) == 0 || unlinkat(folder_, temp, 0) == 0) return true;
      if (errno == EISDIR) {  // a folder came into its place meanwhile: it goes back
        placed_ = renameat2(folder_, temp, folder_, name, RENAME_EXCHANGE) != 0;
        return Fail("a folder is in its place", err);
      }
      return Fail(std::string("the old file stays as ") + temp + ": " + std::strerror(errno), err);
    }
    if (renameat(folder_, temp, folder_, name) != 0) return Fail(std::strerror(errno), err);
    return true;
  }

  Extraction& x_;
  const Archive& archive_;
  std::vector<std::string>* failures_;
  const Member* member_ = nullptr;
  size_t index_ = 0;
  std::vector<std::string> folders_;
  std::vector<Pending> pending_;
  std::vector<std::string> made_;  // folders made, in order
  std::set<std::string> cleaned_;  // folders whose stale temporaries are gone
  int folder_ = -1, file_ = -1, error_ = 0, status_ = 0;
  bool placed_ = false;  // the last MoveIntoPlace put the new file in place
  std::string name_;
};

int Extraction::Write(const Archive& archive, std::vector<std::string>* failures) {
  DeferredSignals deferred;  // a signal ends lharc only once the temporaries are gone
  Writer writer(*this, archive, failures);
  std::string why;
  if (!archive.ReadData(&writer, &why)) {
    failures->push_back(why);
    writer.Undo();
    return 1;
  }
  if (writer.status() != 0) {
    writer.Undo();
    return 1;
  }
  writer.Commit();
  return writer.status();
}

}  // namespace lzh
