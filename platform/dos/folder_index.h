// The names of host folders, found without regard to case, for lookups that try many
// names in the same folders (a program word tried with .COM, .EXE and .BAT in every
// folder of PATH) and for names not there as written (a file about to be made), so that
// a folder is read once while it does not change, however large it is.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <map>
#include <memory>
#include <string>

namespace dos {

// A file or folder as it stood when it was looked at (stat, through links). What was
// learnt of it then still holds while its identity and times stay, provided it was
// looked at well after its last change: a change within the same tick of a coarse
// clock would not show in its times.
struct EntryStamp {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  off_t size = 0;
  timespec modified = {}, changed = {};
  bool settled = false;  // looked at more than two seconds after its last change
};

// For tests: the clock that tells whether a change is two seconds old runs seconds ahead
// of the system's (0: with it), so that a test lets that time pass without waiting.
void SetFolderClockAhead(time_t seconds);

// The stamp of path as it stands now; false when it cannot be looked at.
bool StampEntry(const std::string& path, EntryStamp* stamp);

// The stamp of what a stat (through links) showed just now.
void StampFromInfo(const struct stat& info, EntryStamp* stamp);

// true when stamp was settled and path still stands as it says (one stat).
bool StillAsStamped(const std::string& path, const EntryStamp& stamp);

// true when kept was settled and now (a stamp taken later) shows the same entry unchanged.
bool SameStamp(const EntryStamp& kept, const EntryStamp& now);

class FolderNames;

// The key names are matched by without regard to case: the one place where names are
// folded, so that every lookup, read or change of a folder's names follows one rule.
std::string NameKey(const std::string& name);

// One lookup: reads each folder at most once, and sees every change made before it
// began, by this process or another. A folder read is kept for later lookups, and the
// same folder under another path (/bin and /usr/bin) is not read again. A large one, or
// one of some size changed lately or since it was read, is watched (inotify): its names
// follow the kernel's change events, the process's own creates, renames and deletes as
// much as another's, taken at the start of each lookup, while its identity stays and its
// times change only as the events tell; the watches are stopped when the process ends
// (exit), since a process that ends with one in place waits some 16 ms for the kernel to
// let it go. Without a watch, a folder is kept while its identity, modification and
// change times stay as they were, and only when read well after its last change: one
// that changed less than two seconds before it was read is read again by the next lookup
// (a change within the same tick of a coarse clock would not show). No name is looked
// for by trying its case forms: a name costs one look in the names kept, whatever its
// length. Lookups come from one thread.
class FolderLookup {
 public:
  FolderLookup();
  ~FolderLookup();
  FolderLookup(const FolderLookup&) = delete;
  FolderLookup& operator=(const FolderLookup&) = delete;

  // The first name in byte order in host folder that has the key of name (NameKey), as
  // FindOnDisk finds it; "" when there is none or the folder cannot be read. The folder
  // is read when its names are not known or no longer hold.
  std::string FindIgnoringCase(const std::string& folder, const std::string& name);

  // When the names of folder are known from an earlier read and still hold: 1, and in
  // *found the entry named name as a DOS path finds it (the exact name, else
  // FindIgnoringCase's, "" for none), without touching the disk but for one stat of the
  // folder. 0 when they are not known; nothing is read then.
  int FindIfKnown(const std::string& folder, const std::string& name, std::string* found);

  // The stamp of host folder as this lookup saw it (its first look at the folder); false
  // when it could not be looked at.
  bool StampOf(const std::string& folder, EntryStamp* stamp);

 private:
  // What this lookup saw of a folder: one stat, taken the first time it comes to it, and
  // the names known or read.
  struct Seen {
    bool exists = false;
    struct stat info = {};
    std::shared_ptr<const FolderNames> names;
    bool read = false;  // Names was asked for (names may still be nullptr)
  };

  const struct stat* InfoOf(const std::string& folder);  // nullptr: cannot be looked at
  const FolderNames* KnownNames(const std::string& folder);
  const FolderNames* NamesOf(const std::string& folder);  // read when needed

  std::map<std::string, Seen> seen_;
};

}  // namespace dos
