// The temporary files every program writes beside the file it saves, and the clearing of
// those a killed process left behind.
//
// A new file is written unnamed where the file system allows it (O_TMPFILE) and named
// only for the moment before it takes its place. A temporary that needs a name carries
// the process id: ".NAME.PID-N.tmp" is a new file meant to take NAME's place,
// ".NAME.PID-N.old" holds NAME's old bytes while NAME is rewritten in place. The folder
// is marked first (temporary_marks.h). The next program that works in a folder whose
// mark tells of a process gone removes its temporaries; an ".old" copy first goes back
// into NAME, since NAME may then be half rewritten.
#pragma once

#include <sys/types.h>

#include <string>

namespace dos {

enum class TemporaryKind {
  NewFile,   // ".NAME.PID-N.tmp"
  OldBytes,  // ".NAME.PID-N.old"
};

// Creates a new named temporary of kind beside host (a host path), open for reading and
// writing, close-on-exec. Returns its descriptor and sets *name; -1 with errno set.
int CreateTemporaryBeside(const std::string& host, TemporaryKind kind, mode_t mode,
                          std::string* name);

// A new file that comes into place whole or not at all: written unnamed in host's folder
// (O_TMPFILE), or, where the file system has no unnamed files, under a name of kind
// NewFile beside it.
class NewFileBeside {
 public:
  NewFileBeside() = default;
  ~NewFileBeside();  // without a successful Place, nothing is left behind
  NewFileBeside(const NewFileBeside&) = delete;
  NewFileBeside& operator=(const NewFileBeside&) = delete;

  // Creates the file for host. Returns false with *err set (the system's reason).
  bool Create(const std::string& host, mode_t mode, std::string* err);
  int descriptor() const { return file_; }

  // Closes the file (already synced by the caller) and puts it in place of host: a new
  // name is linked at once, a name that exists is replaced by a rename, never written
  // through. Returns false with *err set when that failed; host is then as it was and the
  // temporary is gone, or, when even its removal failed, *err names it. True with *err
  // "" when placed, or naming the folder's mark that stays (temporary_marks.h).
  bool Place(std::string* err);

  // Syncs and closes the file and gives it a new name of kind beside host (*name), never
  // replacing one; the name appears only now, with every byte on disk. False with *err.
  bool NameAs(TemporaryKind kind, std::string* name, std::string* err);

 private:
  bool PlaceAsNewName();  // false with errno set (EEXIST: host is taken)
  bool Discard(int code, std::string* err);

  std::string host_;
  std::string named_;  // the temporary's name while it has one
  int file_ = -1;
};

// Keeps bytes (host's old content) in a new ".old" copy beside host, *name, which
// appears under that name only once whole and on disk. False with *err set.
bool KeepCopyBeside(const std::string& host, const std::string& bytes, std::string* name,
                    std::string* err);

// Removes the temporary name of this process; false with *err saying it stays, or that
// its folder's mark stays, and why.
bool RemoveTemporary(const std::string& name, std::string* err);

// Removes the ".old" copy of a file rewritten whole. Should that fail, the copy is
// renamed ".tmp", so that no later program writes its old bytes back over the new ones.
// False with *err saying which temporary stays, and why.
bool RetireCopy(const std::string& copy, std::string* err);

// Clears the stale temporaries in folder (a host folder): every ".NAME.PID-N.tmp" and
// ".NAME.PID-N.old" whose process is gone. An ".old" copy is first written back into
// NAME (in place, so that its other hard links see it too), since it may be the only
// whole copy. Each folder is looked at once a process, and read only when its mark
// (temporary_marks.h) tells of a process gone: every named temporary is made in a
// marked folder. Returns false with *err naming
// the first temporary that could not be restored or removed, and why.
bool ClearStaleTemporaries(const std::string& folder, std::string* err);

// The same for the folder of the file host.
bool ClearStaleTemporariesBeside(const std::string& host, std::string* err);

// For tests: forgets which folders were looked at, so that the next call looks again.
void ForgetClearedFolders();

}  // namespace dos
