// MS-DOS text files: reading drops CR and stops at Ctrl-Z, writing turns LF into CR LF.
#pragma once

#include <memory>
#include <string>

namespace dos {

class SafeSave;

class TextFile {
 public:
  // Opens an existing file for reading, once the stale temporaries beside it are cleared
  // (an interrupted save's old bytes put back first). nullptr when it cannot be opened,
  // *err (when not null) telling why and *code the system's error number (EIO when a
  // stale temporary could not be cleared).
  static std::unique_ptr<TextFile> OpenForRead(const char* path, std::string* err = nullptr,
                                               int* code = nullptr);
  // A save of a file the user edits (a project file): the file the name leads to gets
  // the new text, on Close(), as SafeSave::UserFile describes; until then it is untouched.
  // nullptr on failure, *err telling why.
  static std::unique_ptr<TextFile> CreateUserFile(const char* path, std::string* err);
  // A file a program generates (the backup script, VORLAN.INI): on Close() a new file
  // replaces the directory entry, never writing through a link, as
  // SafeSave::GeneratedFile describes. nullptr on failure, *err telling why.
  static std::unique_ptr<TextFile> CreateGeneratedFile(const char* path, std::string* err);

  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Like fgets: reads at most size - 1 bytes, stopping after an LF, and ends the text
  // with a NUL. CR bytes are dropped; a Ctrl-Z byte ends the file. Returns 1 when at
  // least one byte was read, 0 at the end of the file.
  int ReadLine(char* buffer, int size);

  // After ReadLine returned 0: true when the file was read to its end (or to a Ctrl-Z),
  // false when a read failed, *err (when not null) telling why and *code its number.
  bool EndedWell(std::string* err = nullptr, int* code = nullptr) const;

  // Writes text, each LF as CR LF. Returns 1, or 0 when this or an earlier write failed;
  // Finish then fails with the reason.
  int Write(const char* text);

  // Closes the file. Returns 1 when every write and the close succeeded, else 0: a file
  // being written then leaves the old file as it was (Finish tells why). A file
  // destroyed without Close() leaves the old file as well.
  int Close();

  // Close by the error rule: false with *err set when a write or the close failed. True
  // once the text is in place, *err then "" or naming a temporary that could not be
  // removed (the save stands; the caller reports the failure to clean up).
  bool Finish(std::string* err);

  struct Impl;

 private:
  explicit TextFile(std::unique_ptr<Impl> impl);
  // A file for writing through save; nullptr when save is (the save could not begin,
  // err telling why).
  static std::unique_ptr<TextFile> WritingThrough(std::unique_ptr<SafeSave> save);
  std::unique_ptr<Impl> impl_;
};

}  // namespace dos
