#include "platform/lzh/archive_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/lzh/crc16.h"
#include "platform/lzh/file_io.h"
#include "platform/lzh/lh5_encoder.h"
#include "platform/lzh/lzh_header.h"
#include "platform/lzh/temporaries.h"

namespace lzh {

namespace {

constexpr size_t ReadSize = 256 * 1024;  // a file is read and coded this much at a time
constexpr size_t CopySize = 256 * 1024;
// A packed member waits in memory up to this size, the rest in a temporary file: up to
// four members are packed at once, and a few dozen more may wait for their turn.
constexpr size_t SpillAt = 512 * 1024;
constexpr uint64_t MaxMemberSize = 0xFFFFFFFF;  // the sizes of a header are 32 bits wide
const char TooLarge[] = "too large for an LZH archive";

// Sets *err to why; returns false, for a caller to return.
bool Fail(const std::string& why, std::string* err) {
  *err = why;
  return false;
}

// The folder of hostPath and its last component.
void SplitPath(const std::string& hostPath, std::string* folder, std::string* name) {
  size_t slash = hostPath.rfind('/');
  *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
  *name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// Opens a new hidden file beside hostPath, named after it, this process and a count;
// *temp gets its path. Opened for reading and writing with mode 0666, so the umask has its
// say.
int OpenTemporary(const std::string& hostPath, std::string* temp) {
  std::string folder, name;
  SplitPath(hostPath, &folder, &name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = folder + "/" + TemporaryName(name);
    int fd = open(temp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// An unnamed file in folder for reading and writing; where the file system has none, a
// named one removed at once. -1 and errno on failure.
int OpenUnnamed(const std::string& folder) {
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || !NoUnnamedFiles(errno)) return fd;
  std::string name;
  fd = OpenTemporary(folder + "/lharc", &name);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

// Puts temp in the place of hostPath in one step. An old file there is swapped with it,
// then removed: renaming over an existing file instead would make the file system write
// out the new one's data at once, a wait for every file extracted over an old one. Where
// the file system cannot swap, temp is renamed over it. Returns 0 or an errno; *placed
// tells whether the new file is in place (a swapped old file that cannot be removed is a
// failure too).
int MoveIntoPlace(const std::string& temp, const std::string& hostPath, bool hadOld, bool* placed) {
  *placed =
      hadOld && renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, hostPath.c_str(), RENAME_EXCHANGE) == 0;
  // The old file is tried twice: a passing fault should not leave it behind.
  if (*placed) return unlink(temp.c_str()) == 0 || unlink(temp.c_str()) == 0 ? 0 : errno;
  *placed = rename(temp.c_str(), hostPath.c_str()) == 0;
  return *placed ? 0 : errno;
}

}  // namespace

NewFile::~NewFile() {
  if (fd_ >= 0) close(fd_);
  if (!temp_.empty()) {
    bool removed = unlink(temp_.c_str()) == 0 || errno == ENOENT;
    ForgetTemporary(temp_);
    if (!removed) return;  // the folder stays marked for the next program to clear
  }
  std::string why;  // a mark that stays tells of this process once it is gone
  Unmark(&why);
}

bool NewFile::Unmark(std::string* err) {
  bool done = marked_.empty() || DoneWithTemporariesIn(marked_, err);
  marked_.clear();
  return done;
}

bool NewFile::Open(const std::string& hostPath, const Replacing& how, std::string* err) {
  hostPath_ = hostPath;
  how_ = how;
  struct stat old;
  exists_ = lstat(hostPath.c_str(), &old) == 0;
  if (exists_ && S_ISDIR(old.st_mode)) return Fail("a folder is in the way", err);
  std::string folder, name;
  SplitPath(hostPath, &folder, &name);
  if (!PrepareForTemporariesIn(folder, err)) return false;
  marked_ = folder;
  // Unnamed while it is written, so that nothing is left of it whenever lharc ends.
  fd_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd_ < 0 && NoUnnamedFiles(errno)) {
    fd_ = OpenTemporary(hostPath, &temp_);
    if (fd_ >= 0) RegisterTemporary(temp_);
  }
  if (fd_ < 0) {
    temp_.clear();
    return Fail(std::strerror(errno), err);
  }
  if (exists_ && how.keepMode && S_ISREG(old.st_mode)) fchmod(fd_, old.st_mode & 07777);
  return true;
}

// Gives the unnamed file a hidden name beside hostPath_. Returns 0 or an errno.
int NewFile::Name() {
  std::string folder, name, self = "/proc/self/fd/" + std::to_string(fd_);
  SplitPath(hostPath_, &folder, &name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = folder + "/" + TemporaryName(name);
    RegisterTemporary(temp_);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp_.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    int error = errno;
    ForgetTemporary(temp_);
    temp_.clear();
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

bool NewFile::Write(const void* data, size_t size, std::string* err) {
  int error = WriteAll(fd_, static_cast<const unsigned char*>(data), size);
  return error == 0 || Fail(std::strerror(error), err);
}

bool NewFile::Finish(std::string* err) {
  if (how_.modified >= 0) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(how_.modified), 0}};
    futimens(fd_, times);
  }
  int error = temp_.empty() ? Name() : 0;
  if (close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  bool placed = false;
  if (error == 0) error = MoveIntoPlace(temp_, hostPath_, exists_, &placed);
  if (placed && error != 0) {  // the new archive is in place; the old one stays
    std::string stays = temp_;
    ForgetTemporary(temp_);
    temp_.clear();
    marked_.clear();  // the folder stays marked: the old archive is a temporary now
    return Fail("the old archive stays as " + stays + ": " + std::strerror(error), err);
  }
  if (error != 0) return Fail(std::strerror(error), err);
  ForgetTemporary(temp_);
  temp_.clear();
  std::string why;
  return Unmark(&why) || Fail("placed, but " + why, err);
}

bool CopyRange(int from, uint64_t offset, uint64_t length, int to, std::string* err) {
  loff_t at = static_cast<loff_t>(offset);
  while (length > 0) {
    ssize_t n = copy_file_range(from, &at, to, nullptr, length, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
      break;  // not between these files: copied through a buffer below
    if (n < 0) return Fail(std::strerror(errno), err);
    if (n == 0) return Fail("the file was cut short", err);
    length -= static_cast<uint64_t>(n);
  }
  std::vector<unsigned char> buffer(length > 0 ? CopySize : 0);
  while (length > 0) {
    ssize_t n = pread(from, buffer.data(), std::min<uint64_t>(length, buffer.size()), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(std::strerror(errno), err);
    if (n == 0) return Fail("the file was cut short", err);
    int error = WriteAll(to, buffer.data(), static_cast<size_t>(n));
    if (error != 0) return Fail(std::strerror(error), err);
    at += n;
    length -= static_cast<uint64_t>(n);
  }
  return true;
}

SpillBuffer::~SpillBuffer() {
  Clear();
}

void SpillBuffer::Clear() {
  if (file_ >= 0) close(file_);
  file_ = -1;
  std::vector<unsigned char>().swap(memory_);
  size_ = 0;
}

bool SpillBuffer::Append(const unsigned char* data, size_t size, std::string* err) {
  if (file_ < 0 && memory_.size() + size <= SpillAt) {
    if (memory_.size() + size > memory_.capacity())  // growing, but never past SpillAt
      memory_.reserve(std::min(SpillAt, std::max(2 * memory_.capacity(), memory_.size() + size)));
    memory_.insert(memory_.end(), data, data + size);
  } else {
    if (file_ < 0) file_ = OpenUnnamed(folder_);
    int error = file_ < 0 ? errno : WriteAll(file_, data, size);
    if (error != 0) return Fail(std::strerror(error), err);
  }
  size_ += size;
  return true;
}

bool SpillBuffer::CopyTo(int fd, std::string* err) const {
  int error = WriteAll(fd, memory_.data(), memory_.size());
  if (error != 0) return Fail(std::strerror(error), err);
  return file_ < 0 || CopyRange(file_, 0, size_ - memory_.size(), fd, err);
}

namespace {

struct FileData {
  uint64_t size = 0;
  uint16_t crc = 0;
};

// Reads once more from the start of the file open at fd into member's data, as it is.
// Returns false and sets *err on failure.
bool Store(int fd, std::vector<unsigned char>& buffer, PackedMember* member, FileData* read,
           std::string* err) {
  member->data.Clear();
  *read = FileData();
  if (lseek(fd, 0, SEEK_SET) != 0) return Fail(std::strerror(errno), err);
  for (;;) {
    ssize_t n = ReadSome(fd, buffer.data(), buffer.size());
    if (n < 0) return Fail(std::strerror(errno), err);
    if (n == 0) return true;
    read->size += static_cast<uint64_t>(n);
    if (read->size > MaxMemberSize) return Fail(TooLarge, err);
    read->crc = Crc16(buffer.data(), static_cast<size_t>(n), read->crc);
    if (!member->data.Append(buffer.data(), static_cast<size_t>(n), err)) return false;
  }
}

// Packs the file open at fd into member's data; *store is set when it is to be stored
// instead: its first blocks do not get smaller, or its packed data, once it reaches the
// file's length, cannot. Returns false and sets *err on failure.
bool Pack(int fd, uint64_t sizeHint, std::vector<unsigned char>& buffer, PackedMember* member,
          FileData* read, bool* store, std::string* err) {
  Lh5Encoder encoder(sizeHint);
  bool tried = false;
  for (;;) {
    ssize_t n = ReadSome(fd, buffer.data(), buffer.size());
    if (n < 0) return Fail(std::strerror(errno), err);
    if (n == 0) break;
    read->size += static_cast<uint64_t>(n);
    if (read->size > MaxMemberSize) return Fail(TooLarge, err);
    read->crc = Crc16(buffer.data(), static_cast<size_t>(n), read->crc);
    encoder.Write(buffer.data(), static_cast<size_t>(n));
    std::vector<unsigned char>& out = encoder.out();
    if (!tried && encoder.coded() > 0) {
      tried = true;
      *store = out.size() >= encoder.coded();
      if (*store) return true;
    }
    if (!member->data.Append(out.data(), out.size(), err)) return false;
    out.clear();
    *store = member->data.size() >= sizeHint;
    if (*store) return true;
  }
  encoder.Finish();
  if (!member->data.Append(encoder.out().data(), encoder.out().size(), err)) return false;
  *store = member->data.size() >= read->size;
  return true;
}

}  // namespace

bool PackFile(const std::string& hostPath, const std::string& name, uint32_t modified,
              PackedMember* member, std::string* err) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(std::strerror(errno), err);
  struct stat st;
  uint64_t sizeHint = fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  // A small file gets a small buffer: clearing a large one for each would cost more than
  // packing most members of a backup. One byte more than the file finds its end at once.
  std::vector<unsigned char> buffer(std::min<uint64_t>(ReadSize, sizeHint + 1));
  FileData read;
  bool store = true;
  bool done = sizeHint == 0 || Pack(fd, sizeHint, buffer, member, &read, &store, err);
  done = done && (!store || Store(fd, buffer, member, &read, err));
  close(fd);
  if (!done) return false;
  HeaderFields fields;
  fields.method = store ? "-lh0-" : "-lh5-";
  fields.packedSize = member->data.size();
  fields.originalSize = read.size;
  fields.modified = modified;
  fields.crc = read.crc;
  fields.name = name;
  member->header = Level2Header(fields);
  return true;
}

std::vector<unsigned char> PackMember(const std::string& name, const std::string& bytes,
                                      uint32_t modified) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::vector<unsigned char> packed;
  if (!bytes.empty()) packed = EncodeLh5(data, bytes.size());
  bool store = packed.size() >= bytes.size();
  HeaderFields fields;
  fields.method = store ? "-lh0-" : "-lh5-";
  fields.packedSize = store ? bytes.size() : packed.size();
  fields.originalSize = bytes.size();
  fields.modified = modified;
  fields.crc = Crc16(data, bytes.size());
  fields.name = name;
  std::vector<unsigned char> member = Level2Header(fields);
  if (store)
    member.insert(member.end(), data, data + bytes.size());
  else
    member.insert(member.end(), packed.begin(), packed.end());
  return member;
}

}  // namespace lzh
