/*
 * Reads one line of a batch file per call, opening the file anew each time. The caller's offset is
 * the sole state between calls: it starts at 0, moves behind each line, and becomes Ended once a
 * Ctrl-Z is met.
 */
#include "platform/doscmd/batch_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace doscmd {

namespace {

constexpr char CtrlZ = 0x1A;
constexpr off_t Ended = -1;  // an offset behind a Ctrl-Z: nothing more is read
constexpr size_t BlockSize = 4096;

// The opened batch file; closed when it goes.
class OpenFile {
 public:
  // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the check below then
  // refuses whatever is not a regular file.
  explicit OpenFile(const std::string& host)
      : fd_(open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat info;
    if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

BatchRead ReadBatchLine(const std::string& host, off_t* offset, std::string* line) {
  line->clear();
  if (*offset == Ended) return BatchRead::End;
  OpenFile file(host);
  if (file.fd() < 0) return BatchRead::Missing;
  char block[BlockSize];
  off_t position = *offset;
  bool textEnded = false;  // a NUL was met: the rest of the line is skipped
  for (;;) {
    ssize_t count = pread(file.fd(), block, sizeof block, position);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return BatchRead::Missing;
    if (count == 0) {
      // A last line without an LF still counts, even when its bytes were all dropped; the next
      // call starts at the end and returns End.
      bool any = position > *offset;
      *offset = position;
      return any ? BatchRead::Line : BatchRead::End;
    }
    for (ssize_t i = 0; i < count; ++i) {
      char c = block[i];
      if (c == CtrlZ) {
        // "dir" before a Ctrl-Z is given as a line now, and the next call returns End.
        bool any = position + i > *offset;
        *offset = Ended;
        return any ? BatchRead::Line : BatchRead::End;
      }
      if (c == '\n') {
        *offset = position + i + 1;
        return BatchRead::Line;
      }
      if (c == '\0') textEnded = true;
      if (c != '\r' && !textEnded) *line += c;
    }
    position += count;
  }
}

}  // namespace doscmd
