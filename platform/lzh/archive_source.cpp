/*
 * Serves archive bytes by offset from an open file or a string, and feeds them to liblhasa through
 * callbacks. The library passes the SourceReader back as handle; its Read refills a private buffer
 * with ReadAt, which copies from memory, from a cached window or from the file. Each SourceReader
 * keeps its own position, so several can read one source, which must outlive them.
 */
#include "platform/lzh/archive_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern "C" {
#include <lha_input_stream.h>
#include <lha_reader.h>
}

namespace lzh {
namespace {

constexpr size_t BufferSize = 64 * 1024;

int64_t ChangedAt(const struct stat& st) {
  // Change time, unlike modification time, cannot be set back through utimensat, so a rewrite that
  // restores the old date still shows. 2 s and 5 ns give 2000000005.
  return static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

int StreamRead(void* handle, void* buffer, size_t n) {
  return static_cast<SourceReader*>(handle)->Read(buffer, n);
}

int StreamSkip(void* handle, size_t n) {
  return static_cast<SourceReader*>(handle)->Skip(n);
}

const LHAInputStreamType streamType = {StreamRead, StreamSkip, nullptr};

}  // namespace

bool ArchiveSource::Open(const std::string& hostPath, std::string* err) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, so the check for a regular file
  // is reached.
  fd_ = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) {
    *err = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    *err = "is a folder";
  } else if (!S_ISREG(st.st_mode)) {
    *err = "not a regular file";
  } else {
    size_ = static_cast<uint64_t>(st.st_size);
    changed_ = ChangedAt(st);
    return true;
  }
  return false;
}

void ArchiveSource::Take(std::string bytes) {
  bytes_ = std::move(bytes);
  size_ = bytes_.size();
}

ArchiveSource::~ArchiveSource() {
  if (fd_ >= 0) close(fd_);
}

size_t ArchiveSource::ReadAt(uint64_t offset, void* buffer, size_t n) const {
  if (offset >= size_) return 0;
  n = static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
  if (fd_ < 0) {
    std::memcpy(buffer, bytes_.data() + offset, n);
    return n;
  }
  // The few bytes read at each header come from a window of the file read once, not
  // from a call of their own.
  if (n <= SmallRead) {
    // A window of 65536 bytes at 0 cannot serve 10 bytes at 65530, which end at 65540, so a new
    // one is loaded from 65530.
    if (offset < cacheAt_ || offset + n > cacheAt_ + cache_.size()) {
      cache_.resize(CacheSize);
      cache_.resize(ReadFully(offset, cache_.data(), CacheSize));
      cacheAt_ = offset;
    }
    size_t have = static_cast<size_t>(std::min<uint64_t>(n, cacheAt_ + cache_.size() - offset));
    std::memcpy(buffer, cache_.data() + (offset - cacheAt_), have);
    return have;
  }
  return ReadFully(offset, buffer, n);
}

size_t ArchiveSource::ReadFully(uint64_t offset, void* buffer, size_t n) const {
  size_t done = 0;
  while (done < n) {
    ssize_t got =
        pread(fd_, static_cast<char*>(buffer) + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    // An error ends the loop just as the end of the file does; the caller sees a short count.
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

int ArchiveSource::Unchanged() const {
  struct stat st;
  if (fd_ < 0) return 1;
  return fstat(fd_, &st) == 0 && static_cast<uint64_t>(st.st_size) == size_ &&
         ChangedAt(st) == changed_;
}

SourceReader::SourceReader(const ArchiveSource& source, uint64_t offset)
    : source_(source), at_(offset), buffer_(new char[BufferSize]) {
  stream_ = lha_input_stream_new(&streamType, this);
  if (stream_ != nullptr) reader_ = lha_reader_new(stream_);
  if (reader_ != nullptr) lha_reader_set_dir_policy(reader_, LHA_READER_DIR_PLAIN);
}

SourceReader::~SourceReader() {
  // The reader goes first because it still refers to the stream.
  if (reader_ != nullptr) lha_reader_free(reader_);
  if (stream_ != nullptr) lha_input_stream_free(stream_);
}

int SourceReader::Read(void* buffer, size_t n) {
  // liblhasa asks for a few bytes at a time: served from a buffer of 64 KiB.
  size_t done = 0;
  while (done < n) {
    if (used_ == have_) {
      have_ = source_.ReadAt(at_, buffer_.get(), BufferSize);
      used_ = 0;
      at_ += have_;
      if (have_ == 0) break;
    }
    size_t take = std::min(n - done, have_ - used_);
    std::memcpy(static_cast<char*>(buffer) + done, buffer_.get() + used_, take);
    used_ += take;
    done += take;
  }
  return static_cast<int>(done);
}

int SourceReader::Skip(size_t n) {
  size_t inBuffer = std::min(n, have_ - used_);
  used_ += inBuffer;
  n -= inBuffer;
  if (n == 0) return 1;
  // at_ already lies past the buffered bytes, so with 100 unread a skip of 300 adds only 200.
  // Ending exactly at size() still succeeds.
  at_ += n;
  used_ = have_ = 0;
  return at_ <= source_.size() ? 1 : 0;
}

}  // namespace lzh
