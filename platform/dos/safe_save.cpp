#include "platform/dos/safe_save.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos_path.h"
#include "platform/dos/last_error.h"

namespace dos {

namespace {

constexpr size_t FlushAbove = 65536;  // a replacing save writes out in pieces of this size
constexpr int MostLinks = 40;         // as the kernel, before it gives up with ELOOP
constexpr size_t LongestBase = 200;   // of the name in a temporary name, so it stays legal

// SIGXFSZ is ignored while any FileSizeSignalIgnored exists, and put back as it was after
// the last one.
int ignorersAlive = 0;
struct sigaction savedFileSizeAction;

}  // namespace

FileSizeSignalIgnored::FileSizeSignalIgnored() {
  if (ignorersAlive++ > 0) return;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &savedFileSizeAction);
}

FileSizeSignalIgnored::~FileSizeSignalIgnored() {
  if (--ignorersAlive == 0) sigaction(SIGXFSZ, &savedFileSizeAction, nullptr);
}

namespace {

// The file that host leads to through symbolic links (itself when it is none); "" with
// errno set when a link cannot be read or the links go round.
std::string FollowLinks(const std::string& host) {
  std::string path = host;
  for (int n = 0; n < MostLinks; ++n) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char link[PATH_MAX];
    ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
    if (length <= 0) return "";
    link[length] = '\0';
    // A relative link is taken from the folder that holds it, as the kernel takes it.
    path = link[0] == '/' ? std::string(link) : path.substr(0, path.rfind('/') + 1) + link;
  }
  errno = ELOOP;
  return "";
}

// Writes every byte; false with errno set when a write fails.
bool WriteAll(int file, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(file, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Every byte of the file; false with errno set when it cannot be read.
bool ReadAll(const std::string& host, std::string* bytes) {
  int file = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (file < 0) return false;
  char buffer[65536];
  ssize_t n = 0;
  while ((n = read(file, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    bytes->append(buffer, static_cast<size_t>(n));
  }
  int code = errno;
  close(file);
  errno = code;
  return n == 0;
}

// Makes bytes the whole content of the open file, on disk; false with errno set.
bool Rewrite(int file, const std::string& bytes) {
  return ftruncate(file, 0) == 0 && lseek(file, 0, SEEK_SET) == 0 &&
         WriteAll(file, bytes.data(), bytes.size()) && fsync(file) == 0;
}

// Creates a new file beside host, named so that no search lists it (".NAME.pid-n.tmp").
// Returns its descriptor and sets *name, or -1 with errno set.
int OpenBeside(const std::string& host, mode_t mode, std::string* name) {
  size_t slash = host.rfind('/');
  std::string folder = host.substr(0, slash + 1);
  std::string base = host.substr(slash + 1, LongestBase);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder + "." + base + "." + std::to_string(getpid()) + "-" +
                            std::to_string(attempt) + ".tmp";
    int file = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (file < 0 && errno == EEXIST) continue;
    if (file >= 0) *name = candidate;
    return file;
  }
  errno = EEXIST;
  return -1;
}

// Refuses a save: nullptr, with *err set to the system's reason for code.
std::unique_ptr<SafeSave> Refuse(int code, std::string* err) {
  *err = ErrorText(code);
  return nullptr;
}

std::unique_ptr<SafeSave> Refuse(const char* text, std::string* err) {
  *err = text;
  return nullptr;
}

constexpr char NoSuchDrive[] = "Invalid drive specification";
constexpr char NotRegular[] = "Not a regular file";

}  // namespace

SafeSave::SafeSave() = default;

SafeSave::~SafeSave() {
  if (file_ >= 0) close(file_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

std::unique_ptr<SafeSave> SafeSave::UserFile(const char* path, std::string* err) {
  std::string host = HostPathOf(path);
  if (host.empty()) return Refuse(NoSuchDrive, err);
  std::unique_ptr<SafeSave> save(new SafeSave());
  save->target_ = FollowLinks(host);
  if (save->target_.empty()) return Refuse(errno, err);
  struct stat old;
  if (lstat(save->target_.c_str(), &old) != 0) {
    if (errno != ENOENT) return Refuse(errno, err);
    save->file_ = OpenBeside(save->target_, 0666, &save->temporary_);
    return save->file_ < 0 ? Refuse(errno, err) : std::move(save);
  }
  if (S_ISDIR(old.st_mode)) return Refuse(EISDIR, err);
  if (!S_ISREG(old.st_mode)) return Refuse(NotRegular, err);
  // MS-DOS refuses to write a read-only file; root's writes would not stop on their own.
  if (!(old.st_mode & S_IWUSR)) return Refuse(EACCES, err);
  if (old.st_nlink == 1 && old.st_uid == geteuid()) {
    save->file_ = OpenBeside(save->target_, 0600, &save->temporary_);
    if (save->file_ < 0) return Refuse(errno, err);
    struct stat made;
    bool keepsGroup = fstat(save->file_, &made) == 0 &&
                      (made.st_gid == old.st_gid || fchown(save->file_, -1, old.st_gid) == 0);
    if (keepsGroup && fchmod(save->file_, old.st_mode & 07777) == 0) return save;
    close(save->file_);
    unlink(save->temporary_.c_str());
    save->temporary_.clear();
  }
  // Rewritten in place: the file must take writes, and its copy needs a place beside it.
  int probe = open(save->target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (probe < 0) return Refuse(errno, err);
  close(probe);
  save->inPlace_ = true;
  save->file_ = OpenBeside(save->target_, 0600, &save->temporary_);
  return save->file_ < 0 ? Refuse(errno, err) : std::move(save);
}

std::unique_ptr<SafeSave> SafeSave::GeneratedFile(const char* path, std::string* err) {
  std::string host = HostPathOf(path);
  if (host.empty()) return Refuse(NoSuchDrive, err);
  std::unique_ptr<SafeSave> save(new SafeSave());
  save->target_ = host;
  struct stat old;
  bool regular = false;
  if (lstat(host.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) return Refuse(EISDIR, err);
    if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) return Refuse(NotRegular, err);
    if (S_ISREG(old.st_mode) && !(old.st_mode & S_IWUSR)) return Refuse(EACCES, err);
    regular = S_ISREG(old.st_mode);
  }
  save->file_ = OpenBeside(host, 0666, &save->temporary_);
  if (save->file_ < 0) return Refuse(errno, err);
  if (regular) fchmod(save->file_, old.st_mode & 07777);
  return save;
}

bool SafeSave::Write(const void* bytes, size_t size, std::string* err) {
  if (!open_ || error_) return Failed(err);
  pending_.append(static_cast<const char*>(bytes), size);
  if (!inPlace_ && pending_.size() >= FlushAbove && !Flush()) return Failed(err);
  return true;
}

bool SafeSave::Flush() {
  if (!WriteAll(file_, pending_.data(), pending_.size())) return Fail(errno);
  pending_.clear();
  return true;
}

bool SafeSave::Commit(std::string* err) {
  if (!open_) return Failed(err);
  open_ = false;
  bool done = error_ ? Fail(error_) : inPlace_ ? CommitInPlace() : CommitReplacing();
  return done || Failed(err);
}

bool SafeSave::Failed(std::string* err) const {
  // After Commit without a failure, the save is closed, as a closed file is to write().
  *err = ErrorText(error_ ? error_ : EBADF);
  return false;
}

bool SafeSave::CommitReplacing() {
  // The new file must be on disk before it takes the old one's place.
  if (!Flush() || fsync(file_) != 0) return Fail(errno);
  int closed = close(file_);
  file_ = -1;
  if (closed != 0 || rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(errno);
  temporary_.clear();
  return true;
}

bool SafeSave::CommitInPlace() {
  std::string old;
  if (!ReadAll(target_, &old) || !WriteAll(file_, old.data(), old.size()) || fsync(file_) != 0)
    return Fail(errno);
  int closed = close(file_);
  file_ = -1;
  if (closed != 0) return Fail(errno);
  // The old bytes are safe in the copy: now the file itself. O_NONBLOCK: should the name
  // have become a FIFO meanwhile, the open fails instead of waiting.
  int file = open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (file < 0) return Fail(errno);
  if (Rewrite(file, pending_)) {
    close(file);
    unlink(temporary_.c_str());
    temporary_.clear();
    return true;
  }
  int code = errno;
  // The old bytes go back; only then may their copy go, else it stays for the user.
  if (!Rewrite(file, old)) temporary_.clear();
  close(file);
  return Fail(code);
}

bool SafeSave::Fail(int code) {
  if (!error_) error_ = code;
  if (file_ >= 0) close(file_);
  file_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  return false;
}

}  // namespace dos
