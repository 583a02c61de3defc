#include "platform/dos/text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/dos/readable_file.h"

namespace dos {

struct TextFile::Impl {
  FILE* file = nullptr;
  bool reading = false;
  bool ended = false;       // a Ctrl-Z byte or the end of the file was met
  bool failed = false;      // a write went wrong
  std::string replacing;    // the file a successful Close() replaces, else ""
  std::string temporary;    // the file written in its place meanwhile
  std::vector<char> block;  // reading: the bytes of the last block read
  size_t blockNext = 0;     // the first of them not yet taken
  size_t blockEnd = 0;
};

namespace {

constexpr int CtrlZ = 0x1A;
constexpr size_t ReadBlockSize = 16384;

// Reads the next block of a file open for reading. Returns false at its end.
bool ReadBlock(TextFile::Impl* impl) {
  if (impl->block.empty()) impl->block.resize(ReadBlockSize);
  impl->blockNext = 0;
  impl->blockEnd = fread(impl->block.data(), 1, impl->block.size(), impl->file);
  return impl->blockEnd > 0;
}

// 1 when host names an existing file that its owner may not write: MS-DOS refuses to
// create over a read-only file, and root's writes would not stop on their own.
int IsReadOnlyFile(const std::string& host) {
  struct stat info;
  return stat(host.c_str(), &info) == 0 && !(info.st_mode & S_IWUSR) ? 1 : 0;
}

// Opens a new file beside host, named so that no search lists it, with the old file's
// permissions when there is one. Returns the file, or nullptr with *name untouched.
FILE* OpenBeside(const std::string& host, std::string* name) {
  size_t slash = host.rfind('/');
  std::string folder = host.substr(0, slash + 1);
  std::string base = host.substr(slash + 1);
  struct stat old;
  bool hasOld = stat(host.c_str(), &old) == 0;
  if (hasOld && !S_ISREG(old.st_mode)) return nullptr;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder + "." + base + "." + std::to_string(getpid()) + "-" +
                            std::to_string(attempt) + ".tmp";
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return nullptr;
    if (hasOld) fchmod(fd, old.st_mode & 07777);
    FILE* file = fdopen(fd, "wb");
    if (!file) {
      close(fd);
      unlink(candidate.c_str());
      return nullptr;
    }
    *name = candidate;
    return file;
  }
  return nullptr;
}

}  // namespace

TextFile::TextFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TextFile::~TextFile() {
  if (!impl_->file) return;
  fclose(impl_->file);
  if (!impl_->temporary.empty()) unlink(impl_->temporary.c_str());
}

std::unique_ptr<TextFile> TextFile::OpenForRead(const char* path) {
  std::string host = HostPathOf(path);
  int fd = host.empty() ? -1 : OpenRegularFile(host, nullptr);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "rb");
  if (!file) {
    close(fd);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->reading = true;
  return std::unique_ptr<TextFile>(new TextFile(std::move(impl)));
}

std::unique_ptr<TextFile> TextFile::Create(const char* path) {
  std::string host = HostPathOf(path);
  if (host.empty() || IsReadOnlyFile(host)) return nullptr;
  FILE* file = fopen(host.c_str(), "wbe");
  if (!file) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  return std::unique_ptr<TextFile>(new TextFile(std::move(impl)));
}

std::unique_ptr<TextFile> TextFile::CreateReplacing(const char* path) {
  std::string host = HostPathOf(path);
  std::string temporary;
  if (host.empty() || IsReadOnlyFile(host)) return nullptr;
  FILE* file = OpenBeside(host, &temporary);
  if (!file) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->replacing = host;
  impl->temporary = temporary;
  return std::unique_ptr<TextFile>(new TextFile(std::move(impl)));
}

int TextFile::ReadLine(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  int count = 0;
  Impl& in = *impl_;
  while (in.file && in.reading && !in.ended && count < size - 1) {
    if (in.blockNext == in.blockEnd && !ReadBlock(&in)) {
      in.ended = true;
      break;
    }
    // Copies from the block up to the line end, a Ctrl-Z or a full buffer.
    const char* bytes = in.block.data();
    size_t next = in.blockNext;
    bool lineEnded = false;
    while (next < in.blockEnd && count < size - 1) {
      char c = bytes[next++];
      if (c == CtrlZ) {
        in.ended = true;
        break;
      }
      if (c == '\r') continue;
      buffer[count++] = c;
      if (c == '\n') {
        lineEnded = true;
        break;
      }
    }
    in.blockNext = next;
    if (lineEnded) break;
  }
  buffer[count] = '\0';
  return count > 0 ? 1 : 0;
}

int TextFile::Write(const char* text) {
  if (!text || !impl_->file || impl_->reading) return 0;
  for (const char* c = text; *c; ++c) {
    if (*c == '\n' && putc('\r', impl_->file) == EOF) impl_->failed = true;
    if (putc(*c, impl_->file) == EOF) impl_->failed = true;
  }
  return impl_->failed ? 0 : 1;
}

int TextFile::Close() {
  if (!impl_->file) return 0;
  bool ok = !impl_->failed && fflush(impl_->file) == 0;
  // A replacing save must be on disk before it takes the old file's place.
  if (ok && !impl_->replacing.empty()) ok = fsync(fileno(impl_->file)) == 0;
  ok = fclose(impl_->file) == 0 && ok;
  impl_->file = nullptr;
  if (!impl_->replacing.empty()) {
    if (ok) ok = rename(impl_->temporary.c_str(), impl_->replacing.c_str()) == 0;
    if (!ok) unlink(impl_->temporary.c_str());
    impl_->temporary.clear();
  }
  return ok ? 1 : 0;
}

}  // namespace dos
