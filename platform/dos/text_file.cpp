#include "platform/dos/text_file.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/dos/readable_file.h"
#include "platform/dos/safe_save.h"

namespace dos {

struct TextFile::Impl {
  FILE* file = nullptr;  // a file being read
  bool reading = false;
  std::unique_ptr<SafeSave> save;  // a file being written
  bool ended = false;              // a Ctrl-Z byte or the end of the file was met
  bool failed = false;             // a write went wrong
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
  impl->blockEnd = fread(impl->block.data(), 1, impl->block.size(), impl->file);
  return impl->blockEnd > 0;
}

}  // namespace

TextFile::TextFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TextFile::~TextFile() {
  if (impl_->file) fclose(impl_->file);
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

std::unique_ptr<TextFile> TextFile::CreateUserFile(const char* path) {
  std::unique_ptr<SafeSave> save = SafeSave::UserFile(path);
  if (!save) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->save = std::move(save);
  return std::unique_ptr<TextFile>(new TextFile(std::move(impl)));
}

std::unique_ptr<TextFile> TextFile::CreateGeneratedFile(const char* path) {
  std::unique_ptr<SafeSave> save = SafeSave::GeneratedFile(path);
  if (!save) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->save = std::move(save);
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
  if (!text || !impl_->save) return 0;
  std::string bytes;
  for (const char* c = text; *c; ++c) {
    if (*c == '\n') bytes += '\r';
    bytes += *c;
  }
  if (!impl_->save->Write(bytes.data(), bytes.size())) impl_->failed = true;
  return impl_->failed ? 0 : 1;
}

int TextFile::Close() {
  if (impl_->file) {
    int closed = fclose(impl_->file);
    impl_->file = nullptr;
    return closed == 0 ? 1 : 0;
  }
  if (!impl_->save) return 0;
  std::unique_ptr<SafeSave> save = std::move(impl_->save);
  return save->Commit();
}

}  // namespace dos
