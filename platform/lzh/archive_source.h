// The bytes of an archive, read where they lie (an open file, or bytes in memory), and
// liblhasa's input stream over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

typedef struct _LHAInputStream LHAInputStream;
typedef struct _LHAReader LHAReader;

namespace lzh {

class ArchiveSource {
 public:
  // Opens the regular file at hostPath. Returns false and sets *err on failure.
  bool Open(const std::string& hostPath, std::string* err);
  // Takes bytes already in memory.
  void Take(std::string bytes);
  ~ArchiveSource();

  uint64_t size() const { return size_; }
  // Reads up to n bytes at offset into buffer. Returns how many were read.
  size_t ReadAt(uint64_t offset, void* buffer, size_t n) const;
  // 1 when the file still is as it was opened (size and times), always for memory.
  int Unchanged() const;

 private:
  static constexpr size_t SmallRead = 4096, CacheSize = 64 * 1024;
  // Reads n bytes at offset from the file, past short reads. Returns how many came.
  size_t ReadFully(uint64_t offset, void* buffer, size_t n) const;

  int fd_ = -1;
  mutable std::string cache_;  // the file's bytes from cacheAt_, for small reads
  mutable uint64_t cacheAt_ = 0;
  std::string bytes_;
  uint64_t size_ = 0;
  int64_t changed_ = 0;  // the file's last change, in nanoseconds
};

// A liblhasa reader over the source from offset on, read through a buffer of its own.
class SourceReader {
 public:
  SourceReader(const ArchiveSource& source, uint64_t offset);
  ~SourceReader();
  SourceReader(const SourceReader&) = delete;
  SourceReader& operator=(const SourceReader&) = delete;

  LHAReader* reader() const { return reader_; }

  // Called by the stream.
  int Read(void* buffer, size_t n);
  int Skip(size_t n);

 private:
  const ArchiveSource& source_;
  uint64_t at_;
  std::unique_ptr<char[]> buffer_;
  size_t have_ = 0, used_ = 0;
  LHAInputStream* stream_ = nullptr;
  LHAReader* reader_ = nullptr;
};

}  // namespace lzh
