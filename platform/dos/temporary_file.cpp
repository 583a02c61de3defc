#include "platform/dos/temporary_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "platform/dos/last_error.h"
#include "platform/dos/temporary_marks.h"
#include "platform/dos/whole_file.h"

namespace dos {

namespace {

constexpr size_t LongestBase = 200;  // of the name in a temporary name, so it stays legal
constexpr int MostAttempts = 100;

const char* SuffixOf(TemporaryKind kind) {
  return kind == TemporaryKind::OldBytes ? ".old" : ".tmp";
}

std::string FolderOf(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
}

// The temporary name number attempt of kind beside host: ".NAME.PID-N.tmp".
std::string NameBeside(const std::string& host, TemporaryKind kind, int attempt) {
  size_t slash = host.rfind('/');
  std::string folder = host.substr(0, slash + 1);
  std::string base = host.substr(slash + 1, LongestBase);
  return folder + "." + base + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) +
         SuffixOf(kind);
}

std::string BaseOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// "NAME: REASON" for a temporary that failed, the reason the system's text for code.
std::string Named(const std::string& name, int code) {
  return BaseOf(name) + ": " + ErrorText(code);
}

// Whether an unnamed file can later be linked by its descriptor (through /proc).
bool CanLinkUnnamed() {
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}

// Links the file (open as file, named as named when that is not "") under a new name of
// kind beside host, never replacing a name; false with errno set.
bool LinkBeside(int file, const std::string& named, const std::string& host, TemporaryKind kind,
                std::string* name) {
  std::string from = named.empty() ? "/proc/self/fd/" + std::to_string(file) : named, why;
  if (!MarkFolder(FolderOf(host), &why)) return false;
  for (int attempt = 0; attempt < MostAttempts; ++attempt) {
    std::string candidate = NameBeside(host, kind, attempt);
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      *name = candidate;
      return true;
    }
    if (errno != EEXIST) break;
  }
  int code = errno;  // a mark that stays tells of this process once it is gone
  UnmarkFolder(FolderOf(host), &why);
  errno = code;
  return false;
}

// Removes a temporary of this process; its folder's mark goes with the last one. False
// with *err set when the temporary stays (*gone false), or the mark (*gone true).
bool RemoveOwn(const std::string& name, std::string* err, bool* gone = nullptr) {
  bool removed = unlink(name.c_str()) == 0 || errno == ENOENT;
  if (gone) *gone = removed;
  if (!removed) {
    *err = "the temporary " + BaseOf(name) + " stays: " + ErrorText(errno);
    return false;
  }
  return UnmarkFolder(FolderOf(name), err);
}

}  // namespace

int CreateTemporaryBeside(const std::string& host, TemporaryKind kind, mode_t mode,
                          std::string* name) {
  std::string why;
  if (!MarkFolder(FolderOf(host), &why)) return -1;
  errno = EEXIST;
  for (int attempt = 0; attempt < MostAttempts; ++attempt) {
    std::string candidate = NameBeside(host, kind, attempt);
    int file = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (file >= 0) {
      *name = candidate;
      return file;
    }
    if (errno != EEXIST) break;
  }
  int code = errno;  // a mark that stays tells of this process once it is gone
  UnmarkFolder(FolderOf(host), &why);
  errno = code;
  return -1;
}

NewFileBeside::~NewFileBeside() {
  if (file_ >= 0) close(file_);
  std::string why;  // nothing to tell it to: a temporary that stays is cleared later
  if (!named_.empty()) RemoveOwn(named_, &why);
}

bool NewFileBeside::Create(const std::string& host, mode_t mode, std::string* err) {
  host_ = host;
  if (CanLinkUnnamed()) {
    file_ = open(FolderOf(host).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (file_ >= 0) return true;
    // Only a file system without unnamed files (or an older kernel) falls back to a name.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      *err = ErrorText(errno);
      return false;
    }
  }
  file_ = CreateTemporaryBeside(host, TemporaryKind::NewFile, mode, &named_);
  if (file_ >= 0) return true;
  *err = ErrorText(errno);
  return false;
}

bool NewFileBeside::Place(std::string* err) {
  if (file_ < 0) return Discard(EBADF, err);
  if (fsync(file_) != 0) return Discard(errno, err);
  if (named_.empty() && PlaceAsNewName()) {
    err->clear();
    return true;
  }
  if (named_.empty() && errno != EEXIST) return Discard(errno, err);
  if (named_.empty() && !LinkBeside(file_, "", host_, TemporaryKind::NewFile, &named_))
    return Discard(errno, err);
  int closed = close(file_);
  file_ = -1;
  if (closed != 0) return Discard(errno, err);
  if (rename(named_.c_str(), host_.c_str()) != 0) return Discard(errno, err);
  std::string folder = FolderOf(named_);
  named_.clear();
  err->clear();
  UnmarkFolder(folder, err);  // placed all the same; *err tells of the mark that stays
  return true;
}

bool NewFileBeside::PlaceAsNewName() {
  // A link never replaces a name: where host is free the unnamed file takes it at once,
  // with no temporary name between.
  std::string self = "/proc/self/fd/" + std::to_string(file_);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, host_.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
  int closed = close(file_);
  file_ = -1;
  if (closed == 0) return true;
  int code = errno;
  unlink(host_.c_str());  // the name was free before: nothing else is lost
  errno = code;
  return false;
}

bool NewFileBeside::NameAs(TemporaryKind kind, std::string* name, std::string* err) {
  if (file_ < 0) return Discard(EBADF, err);
  if (fsync(file_) != 0 || !LinkBeside(file_, named_, host_, kind, name))
    return Discard(errno, err);
  std::string why;
  bool gone = true;
  if (!named_.empty() && !RemoveOwn(named_, &why, &gone) && !gone) {
    int code = errno;
    RemoveOwn(*name, &why);
    return Discard(code, err);
  }
  named_.clear();
  int closed = close(file_);
  file_ = -1;
  if (closed == 0) return true;
  int code = errno;
  RemoveOwn(*name, &why);
  return Discard(code, err);
}

bool NewFileBeside::Discard(int code, std::string* err) {
  *err = ErrorText(code);
  if (file_ >= 0) close(file_);
  file_ = -1;
  std::string why;
  if (!named_.empty() && !RemoveOwn(named_, &why)) *err += "; " + why;
  named_.clear();
  return false;
}

bool KeepCopyBeside(const std::string& host, const std::string& bytes, std::string* name,
                    std::string* err) {
  NewFileBeside copy;
  if (!copy.Create(host, 0600, err)) return false;
  if (!WriteWhole(copy.descriptor(), bytes.data(), bytes.size())) {
    *err = ErrorText(errno);
    return false;
  }
  return copy.NameAs(TemporaryKind::OldBytes, name, err);
}

bool RemoveTemporary(const std::string& name, std::string* err) {
  return RemoveOwn(name, err);
}

namespace {

// Removes a stale temporary of another process; false with *err set.
bool RemoveStale(const std::string& name, std::string* err) {
  if (unlink(name.c_str()) == 0 || errno == ENOENT) return true;
  *err = "the temporary " + BaseOf(name) + " stays: " + ErrorText(errno);
  return false;
}

}  // namespace

bool RetireCopy(const std::string& copy, std::string* err) {
  bool gone = false;
  if (RemoveOwn(copy, err, &gone)) return true;
  if (gone) return false;  // only the folder's mark stays
  // Under a ".tmp" name the next program that meets it only removes it.
  std::string retired = copy.substr(0, copy.size() - 4) + SuffixOf(TemporaryKind::NewFile);
  if (rename(copy.c_str(), retired.c_str()) == 0)
    *err = "the temporary " + BaseOf(retired) + err->substr(err->find(" stays: "));
  return false;
}

namespace {

std::set<std::string>& ClearedFolders() {
  static std::set<std::string> folders;
  return folders;
}

// Takes ".BASE.PID-N.tmp" or ".BASE.PID-N.old" apart; false for any other name.
bool ParseTemporary(const std::string& entry, std::string* base, pid_t* pid, bool* oldBytes) {
  constexpr size_t SuffixLength = 4;
  if (entry.size() < 1 + 1 + 4 + SuffixLength || entry[0] != '.') return false;
  std::string suffix = entry.substr(entry.size() - SuffixLength);
  if (suffix != ".tmp" && suffix != ".old") return false;
  std::string rest = entry.substr(0, entry.size() - SuffixLength);  // ".BASE.PID-N"
  size_t dot = rest.rfind('.');
  size_t dash = rest.rfind('-');
  if (dot == std::string::npos || dot < 2 || dash == std::string::npos || dash < dot + 2 ||
      dash + 1 == rest.size())
    return false;
  for (size_t i = dot + 1; i < rest.size(); ++i)
    if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
  long number = std::strtol(rest.c_str() + dot + 1, nullptr, 10);
  if (number <= 0 || number > 0x3FFFFFFF) return false;
  *base = rest.substr(1, dot - 1);
  *pid = static_cast<pid_t>(number);
  *oldBytes = suffix == ".old";
  return true;
}

// Writes the bytes of copy back into target, in place so that every hard link of it sees
// them; a missing target gets the copy as a new link. False with *err set.
bool Restore(const std::string& copy, const std::string& target, std::string* err) {
  std::string bytes;
  if (!ReadWhole(copy, &bytes)) {
    *err = Named(copy, errno);
    return false;
  }
  struct stat info;
  if (lstat(target.c_str(), &info) != 0 && errno == ENOENT) {
    if (link(copy.c_str(), target.c_str()) == 0) return true;
    if (errno != EEXIST) {
      *err = "cannot restore " + Named(target, errno);
      return false;
    }
  }
  int file = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  bool done = file >= 0 && ftruncate(file, 0) == 0 &&
              WriteWhole(file, bytes.data(), bytes.size()) && fsync(file) == 0;
  int code = errno;
  if (file >= 0 && close(file) != 0 && done) {
    done = false;
    code = errno;
  }
  if (!done)
    *err =
        "cannot restore " + Named(target, code) + " (its old bytes stay in " + BaseOf(copy) + ")";
  return done;
}

// Clears one stale temporary; false with *err set.
bool ClearStale(const std::string& folder, const std::string& entry, std::string* err) {
  std::string base;
  pid_t pid = 0;
  bool oldBytes = false;
  if (!ParseTemporary(entry, &base, &pid, &oldBytes) || !ProcessGone(pid)) return true;
  std::string path = folder + "/" + entry;
  if (oldBytes && !Restore(path, folder + "/" + base, err)) return false;
  return RemoveStale(path, err);
}

}  // namespace

bool ClearStaleTemporaries(const std::string& folder, std::string* err) {
  std::string key = folder.empty() ? "." : folder;
  if (ClearedFolders().count(key) != 0) return true;
  // Only a marked folder may hold a stale temporary: any other is not read, whatever its
  // size.
  if (!MarkShows(key)) {
    ClearedFolders().insert(key);
    return true;
  }
  // A folder that cannot be read holds nothing this process could clear.
  DIR* dir = opendir(key.c_str());
  if (dir == nullptr) return true;
  std::vector<std::string> entries;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() > 2 && name[0] == '.') entries.push_back(name);
  }
  closedir(dir);
  bool cleared = true;
  for (const std::string& entry : entries) {
    std::string why;
    if (!ClearStale(key, entry, &why) && cleared) {
      *err = why;
      cleared = false;
    }
  }
  if (cleared) {
    ClearDeadMarks(key, entries);
    ClearedFolders().insert(key);
  }
  return cleared;
}

bool ClearStaleTemporariesBeside(const std::string& host, std::string* err) {
  return ClearStaleTemporaries(FolderOf(host), err);
}

void ForgetClearedFolders() {
  ClearedFolders().clear();
}

}  // namespace dos
