// The names of host folders, found without regard to case, for lookups that try many
// names in the same folders (a program word tried with .COM, .EXE and .BAT in every
// folder of PATH) and for names not there as written (a file about to be made), so that
// a folder is read once while it does not change, however large it is.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace dos {

struct FolderNames;

// One lookup: reads each folder at most once, and sees every change made before it
// began, by this process or another. A folder read is kept for later lookups: watched
// (inotify), its names follow the kernel's change events, taken at the start of each
// lookup, while its identity stays and its times change only as the events tell. Without
// a watch, it is kept while its identity, modification and change times stay as they
// were, and only when read well after its last change: one that changed less than two
// seconds before it was read is read again by the next lookup (a change within the same
// tick of a coarse clock would not show). Lookups come from one thread.
class FolderLookup {
 public:
  FolderLookup();
  ~FolderLookup();
  FolderLookup(const FolderLookup&) = delete;
  FolderLookup& operator=(const FolderLookup&) = delete;

  // The first name in byte order in host folder that equals name but for the case of A
  // to Z, as FindOnDisk finds it; "" when there is none or the folder cannot be read.
  // A large folder not known yet is not read for a short name: each of its case forms
  // is looked for (one lstat each, 16 for "N0.TXT"), which costs less.
  std::string FindIgnoringCase(const std::string& folder, const std::string& name);

  // When the names of folder are known from an earlier read and still hold: 1, and in
  // *found the entry named name as a DOS path finds it (the exact name, else
  // FindIgnoringCase's, "" for none), without touching the disk but for one stat of the
  // folder. 0 when they are not known; nothing is read then.
  int FindIfKnown(const std::string& folder, const std::string& name, std::string* found);

 private:
  const FolderNames* NamesOf(const std::string& folder);

  std::map<std::string, std::shared_ptr<const FolderNames>> read_;  // by this lookup
};

}  // namespace dos
