#include "platform/dos/text_file.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/dos/last_error.h"
#include "platform/dos/readable_file.h"
#include "platform/dos/safe_save.h"
#include "platform/dos/temporary_file.h"

namespace dos {

struct TextFile::Impl {
  FILE* file = nullptr;  // a file being read
  bool reading = false;
  std::unique_ptr<SafeSave> save;  // a file being written
  bool ended = false;              // a Ctrl-Z byte or the end of the file was met
  bool failed = false;             // a write went wrong
  std::string writeError;          // and why
  int readError = 0;               // errno of a read that failed
  std::vector<char> block;         // reading: the bytes of the last block read
  size_t blockNext = 0;            // the first of them not yet taken
  size_t blockEnd = 0;
};

namespace {

constexpr int CtrlZ = 0x1A;
constexpr size_t ReadBlockSize = 16384;

// Reads the next block of a file open for reading. Returns false at its end.
bool ReadBlock(TextFile::Impl* impl) {
  if (impl->block.empty()) impl->block.resize(ReadBlockSize);
  impl->blockNext = 0;
  impl->blockEnd = 0;
  // Straight from the descriptor: the stream's own buffer is never used for reading.
  ssize_t count;
  do {
    count = read(fileno(impl->file), impl->block.data(), impl->block.size());
  } while (count < 0 && errno == EINTR);
  if (count > 0) impl->blockEnd = static_cast<size_t>(count);
  if (count < 0) impl->readError = errno;
  return count > 0;
}

// The file that host names: itself, or where its symbolic links lead, since an
// interrupted save left its temporaries beside that file.
std::string FileNamedBy(const std::string& host) {
  struct stat info;
  if (lstat(host.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return host;
  char* real = realpath(host.c_str(), nullptr);
  if (real == nullptr) return host;
  std::string file = real;
  free(real);
  return file;
}

}  // namespace

TextFile::TextFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TextFile::~TextFile() {
  if (impl_->file) fclose(impl_->file);
}

std::unique_ptr<TextFile> TextFile::OpenForRead(const char* path, std::string* err, int* code) {
  std::string why;
  int number = 0;
  std::string host = HostPathOf(path);
  if (host.empty()) {
    why = "Invalid drive specification";
    number = ENOENT;
  } else if (!ClearStaleTemporariesBeside(FileNamedBy(host), &why)) {
    number = EIO;
  }
  int fd = number != 0 ? -1 : OpenRegularFile(host, &why, &number);
  FILE* file = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (fd >= 0 && !file) {
    number = errno;
    why = ErrorText(number);
    close(fd);
  }
  if (!file) {
    if (err) *err = why;
    if (code) *code = number;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->reading = true;
  return std::unique_ptr<TextFile>(new TextFile(std::move(impl)));
}

std::unique_ptr<TextFile> TextFile::WritingThrough(std::unique_ptr<SafeSave> save) {
  if (!save) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->save = std::move(save);
  return std::unique_ptr<TextFile>(new TextFile(std::move(impl)));
}

std::unique_ptr<TextFile> TextFile::CreateUserFile(const char* path, std::string* err) {
  return WritingThrough(SafeSave::UserFile(path, err));
}

std::unique_ptr<TextFile> TextFile::CreateGeneratedFile(const char* path, std::string* err) {
  return WritingThrough(SafeSave::GeneratedFile(path, err));
}

namespace {

// Takes bytes of the block into buffer, up to the line end, a Ctrl-Z or room bytes, and
// drops CR bytes. Returns the bytes stored; *lineEnded when the LF was taken.
int TakeFromBlock(TextFile::Impl* in, char* buffer, int room, bool* lineEnded) {
  const char* from = in->block.data() + in->blockNext;
  size_t span = std::min(in->blockEnd - in->blockNext, static_cast<size_t>(room));
  if (const void* lf = std::memchr(from, '\n', span)) {
    span = static_cast<size_t>(static_cast<const char*>(lf) - from) + 1;
    *lineEnded = true;
  }
  if (const void* z = std::memchr(from, CtrlZ, span)) {
    span = static_cast<size_t>(static_cast<const char*>(z) - from);
    in->ended = true;
    *lineEnded = false;
  }
  in->blockNext += span;
  int stored = 0;
  while (span > 0) {
    const void* cr = std::memchr(from, '\r', span);
    size_t piece = cr ? static_cast<size_t>(static_cast<const char*>(cr) - from) : span;
    std::memcpy(buffer + stored, from, piece);
    stored += static_cast<int>(piece);
    size_t skip = cr ? piece + 1 : piece;
    from += skip;
    span -= skip;
  }
  return stored;
}

}  // namespace

int TextFile::ReadLine(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  int count = 0;
  Impl& in = *impl_;
  bool lineEnded = false;
  while (in.file && in.reading && !in.ended && !lineEnded && count < size - 1) {
    if (in.blockNext == in.blockEnd && !ReadBlock(&in)) {
      in.ended = true;
      break;
    }
    count += TakeFromBlock(&in, buffer + count, size - 1 - count, &lineEnded);
  }
  buffer[count] = '\0';
  return count > 0 ? 1 : 0;
}

bool TextFile::EndedWell(std::string* err, int* code) const {
  if (impl_->readError == 0) return true;
  if (err) *err = ErrorText(impl_->readError);
  if (code) *code = impl_->readError;
  return false;
}

int TextFile::Write(const char* text) {
  if (!text || !impl_->save) return 0;
  std::string bytes;
  for (const char* c = text; *c; ++c) {
    if (*c == '\n') bytes += '\r';
    bytes += *c;
  }
  if (!impl_->failed && !impl_->save->Write(bytes.data(), bytes.size(), &impl_->writeError))
    impl_->failed = true;
  return impl_->failed ? 0 : 1;
}

int TextFile::Close() {
  std::string err;
  return Finish(&err) ? 1 : 0;
}

bool TextFile::Finish(std::string* err) {
  if (impl_->file) {
    int closed = fclose(impl_->file);
    impl_->file = nullptr;
    if (closed == 0) return true;
    *err = ErrorText(errno);
    return false;
  }
  if (!impl_->save) {
    *err = ErrorText(EBADF);
    return false;
  }
  std::unique_ptr<SafeSave> save = std::move(impl_->save);
  bool done = save->Commit(err);                // fails after a failed write too
  if (impl_->failed) *err = impl_->writeError;  // the first failure's reason
  return done && !impl_->failed;
}

}  // namespace dos
