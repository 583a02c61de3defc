// Saving a file so that nothing half-written ever takes the place of the old one.
//
// Two kinds of save, for the two kinds of file the programs write:
//   SafeSave::UserFile       a file the user edits (a project file)
//   SafeSave::GeneratedFile  a file a program makes (the backup script, VORLAN.INI, an
//                            archive)
// Both take the bytes with Write and put them in place with Commit. While a save is open
// SIGXFSZ is ignored, so a write past the file size limit fails with EFBIG like any other
// failed write instead of ending the program.
#pragma once

#include <stddef.h>

#include <memory>
#include <string>

#include "platform/dos/temporary_file.h"

namespace dos {

// While one of these exists SIGXFSZ is ignored, so that a write past the file size limit
// fails with EFBIG like a full disk instead of ending the program; the old action comes
// back when the last one ends. Every SafeSave holds one; a writer of its own (doscmd's
// COPY) makes one for as long as it writes.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored();
  ~FileSizeSignalIgnored();
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;
};

class SafeSave {
 public:
  // A save of the file the user's name leads to: a symbolic link is followed and stays a
  // link. A file with one link whose owner and group a new file can keep is replaced by a
  // new file written beside it; any other (several hard links, another user's file) is
  // rewritten in place once its old bytes are safe in a temporary copy beside it, and
  // that copy is removed when the save succeeds. path is a DOS path or a Linux path.
  // nullptr when the file cannot be saved (a folder, not a regular file, a file its owner
  // may not write, an absent drive), with *err set to why.
  static std::unique_ptr<SafeSave> UserFile(const char* path, std::string* err);

  // A save that replaces the directory entry of path: a new file written beside it takes
  // the name, and whatever had it (a symbolic link included) is never written through.
  // The new file keeps the permissions of a regular file it replaces. nullptr when the
  // name is a folder, a read-only file or on an absent drive, with *err set to why.
  static std::unique_ptr<SafeSave> GeneratedFile(const char* path, std::string* err);

  // Without a successful Commit the old file stays as it was and nothing is left behind.
  ~SafeSave();
  SafeSave(const SafeSave&) = delete;
  SafeSave& operator=(const SafeSave&) = delete;

  // Takes size more bytes. Returns false and sets *err when writing failed (Commit then
  // fails too) or the save is over.
  bool Write(const void* bytes, size_t size, std::string* err);

  // Puts the new bytes in place, on disk. Returns false and sets *err when any write
  // failed, the old file then as it was. Returns true once the new bytes are in place;
  // *err is then "", or, when a temporary of the save could not be removed, says which
  // and why (a failure to clean up the caller still reports). Only the first call does
  // anything; later calls return false.
  bool Commit(std::string* err);

 private:
  SafeSave();
  // These return false with failure_ set (the reason of the first failure).
  bool Flush();
  bool CommitReplacing();
  bool CommitInPlace();
  bool Fail(const std::string& why);
  bool Failed(std::string* err) const;

  std::string target_;                   // host path of the file that gets the bytes
  std::unique_ptr<NewFileBeside> file_;  // the new file of a replacing save, until placed
  bool inPlace_ = false;                 // rewrite target_ itself at Commit
  bool open_ = true;                     // Commit has not run yet
  std::string failure_;                  // why the first failure happened, "" while all went well
  std::string pending_;                  // bytes not written yet (all of them for an in-place save)
  FileSizeSignalIgnored ignoring_;
};

}  // namespace dos
