// MS-DOS text files: reading drops CR and stops at Ctrl-Z, writing turns LF into CR LF.
#pragma once

#include <memory>

namespace dos {

class TextFile {
 public:
  // Opens an existing file for reading; nullptr when it cannot be opened.
  static std::unique_ptr<TextFile> OpenForRead(const char* path);
  // Creates the file or truncates an existing one; nullptr on failure.
  static std::unique_ptr<TextFile> Create(const char* path);
  // For a safe save: writes into a new file beside path, which Close() renames over
  // path, keeping an old file's permissions. Until then path is untouched, and a file
  // destroyed without a successful Close() leaves it as it was. nullptr on failure.
  static std::unique_ptr<TextFile> CreateReplacing(const char* path);

  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Like fgets: reads at most size - 1 bytes, stopping after an LF, and ends the text
  // with a NUL. CR bytes are dropped; a Ctrl-Z byte ends the file. Returns 1 when at
  // least one byte was read, 0 at the end of the file.
  int ReadLine(char* buffer, int size);

  // Writes text, each LF as CR LF. Returns 1, or 0 when the write failed.
  int Write(const char* text);

  // Closes the file. Returns 1 when every write and the close succeeded, else 0; a
  // replacing file then leaves the old file as it was.
  int Close();

  struct Impl;

 private:
  explicit TextFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace dos
