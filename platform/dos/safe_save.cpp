#include "platform/dos/safe_save.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos_path.h"
#include "platform/dos/last_error.h"
#include "platform/dos/whole_file.h"

namespace dos {

namespace {

constexpr size_t FlushAbove = 65536;  // a replacing save writes out in pieces of this size
constexpr int MostLinks = 40;         // as the kernel, before it gives up with ELOOP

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

// Makes bytes the whole content of the open file, on disk; false with errno set.
bool Rewrite(int file, const std::string& bytes) {
  return ftruncate(file, 0) == 0 && lseek(file, 0, SEEK_SET) == 0 &&
         WriteWhole(file, bytes.data(), bytes.size()) && fsync(file) == 0;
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

// Whether the stale temporaries beside host are cleared: one that is not may hold the
// only whole copy of the file, and a save would write over what it is to restore.
bool ClearedBeside(const std::string& host, std::string* err) {
  return ClearStaleTemporariesBeside(host, err);
}

std::string BaseName(const std::string& host) {
  return host.substr(host.rfind('/') + 1);
}

}  // namespace

SafeSave::SafeSave() = default;

SafeSave::~SafeSave() = default;

std::unique_ptr<SafeSave> SafeSave::UserFile(const char* path, std::string* err) {
  std::string host = HostPathOf(path);
  if (host.empty()) return Refuse(NoSuchDrive, err);
  std::unique_ptr<SafeSave> save(new SafeSave());
  save->file_ = std::make_unique<NewFileBeside>();
  save->target_ = FollowLinks(host);
  if (save->target_.empty()) return Refuse(errno, err);
  if (!ClearedBeside(save->target_, err)) return nullptr;
  struct stat old;
  if (lstat(save->target_.c_str(), &old) != 0) {
    if (errno != ENOENT) return Refuse(errno, err);
    return save->file_->Create(save->target_, 0666, err) ? std::move(save) : nullptr;
  }
  if (S_ISDIR(old.st_mode)) return Refuse(EISDIR, err);
  if (!S_ISREG(old.st_mode)) return Refuse(NotRegular, err);
  // MS-DOS refuses to write a read-only file; root's writes would not stop on their own.
  if (!(old.st_mode & S_IWUSR)) return Refuse(EACCES, err);
  if (old.st_nlink == 1 && old.st_uid == geteuid()) {
    if (!save->file_->Create(save->target_, 0600, err)) return nullptr;
    int file = save->file_->descriptor();
    struct stat made;
    bool keepsGroup =
        fstat(file, &made) == 0 && (made.st_gid == old.st_gid || fchown(file, -1, old.st_gid) == 0);
    if (keepsGroup && fchmod(file, old.st_mode & 07777) == 0) return save;
    save->file_.reset();
  }
  // Rewritten in place: the file must take writes; its old bytes are copied at Commit.
  int probe = open(save->target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (probe < 0) return Refuse(errno, err);
  close(probe);
  save->inPlace_ = true;
  return save;
}

std::unique_ptr<SafeSave> SafeSave::GeneratedFile(const char* path, std::string* err) {
  std::string host = HostPathOf(path);
  if (host.empty()) return Refuse(NoSuchDrive, err);
  if (!ClearedBeside(host, err)) return nullptr;
  std::unique_ptr<SafeSave> save(new SafeSave());
  save->file_ = std::make_unique<NewFileBeside>();
  save->target_ = host;
  struct stat old;
  bool regular = false;
  if (lstat(host.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) return Refuse(EISDIR, err);
    if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) return Refuse(NotRegular, err);
    if (S_ISREG(old.st_mode) && !(old.st_mode & S_IWUSR)) return Refuse(EACCES, err);
    regular = S_ISREG(old.st_mode);
  }
  if (!save->file_->Create(host, 0666, err)) return nullptr;
  if (regular) fchmod(save->file_->descriptor(), old.st_mode & 07777);
  return save;
}

bool SafeSave::Write(const void* bytes, size_t size, std::string* err) {
  if (!open_ || !failure_.empty()) return Failed(err);
  pending_.append(static_cast<const char*>(bytes), size);
  if (!inPlace_ && pending_.size() >= FlushAbove && !Flush()) return Failed(err);
  return true;
}

bool SafeSave::Flush() {
  if (!file_ || !WriteWhole(file_->descriptor(), pending_.data(), pending_.size()))
    return Fail(ErrorText(errno));
  pending_.clear();
  return true;
}

bool SafeSave::Commit(std::string* err) {
  if (!open_) return Failed(err);
  open_ = false;
  err->clear();
  bool done = !failure_.empty() ? Fail(failure_) : inPlace_ ? CommitInPlace() : CommitReplacing();
  if (done) *err = failure_;  // a temporary that stays, else ""
  return done || Failed(err);
}

bool SafeSave::Failed(std::string* err) const {
  // After Commit without a failure, the save is closed, as a closed file is to write().
  *err = !failure_.empty() ? failure_ : ErrorText(EBADF);
  return false;
}

bool SafeSave::CommitReplacing() {
  // The new file is on disk before it takes the old one's place (Place syncs it).
  std::string why;
  if (!Flush()) return false;
  if (!file_->Place(&why)) return Fail(why);
  if (!why.empty()) failure_ = why;  // saved; a temporary's mark stays
  return true;
}

bool SafeSave::CommitInPlace() {
  std::string old, copy, why;
  if (!ReadWhole(target_, &old)) return Fail(ErrorText(errno));
  // The copy gets its name only once whole, so a copy found later is always whole.
  if (!KeepCopyBeside(target_, old, &copy, &why)) return Fail(why);
  // The old bytes are safe in the copy: now the file itself. O_NONBLOCK: should the name
  // have become a FIFO meanwhile, the open fails instead of waiting.
  int file = open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  bool rewritten = file >= 0 && Rewrite(file, pending_);
  int code = rewritten ? 0 : errno;
  // On failure the old bytes go back; only then may their copy go, else it stays for the
  // next program that opens the file to put back.
  bool whole = rewritten || file < 0 || Rewrite(file, old);
  if (file >= 0) close(file);
  if (!whole) return Fail(ErrorText(code) + "; the old bytes stay in " + BaseName(copy));
  bool removed = RetireCopy(copy, &why);
  if (!rewritten) return Fail(removed ? ErrorText(code) : ErrorText(code) + "; " + why);
  if (!removed) failure_ = why;
  return true;
}

bool SafeSave::Fail(const std::string& why) {
  if (failure_.empty()) failure_ = why;
  file_.reset();
  return false;
}

}  // namespace dos
