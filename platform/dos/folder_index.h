// The names of host folders, found without regard to case, for lookups that try many
// names in the same folders (a program word tried with .COM, .EXE and .BAT in every
// folder of PATH).
#pragma once

#include <map>
#include <memory>
#include <string>

namespace dos {

struct FolderNames;

// One lookup: reads each folder at most once. A folder read well after its last change
// is also kept for later lookups while its identity, modification and change times stay
// as they were; one that changed less than two seconds before it was read is read again
// by the next lookup (a change within the same tick of a coarse clock would not show).
class FolderLookup {
 public:
  FolderLookup();
  ~FolderLookup();
  FolderLookup(const FolderLookup&) = delete;
  FolderLookup& operator=(const FolderLookup&) = delete;

  // The first name in byte order in host folder that equals name but for the case of A
  // to Z, as FindOnDisk finds it; "" when there is none or the folder cannot be read.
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
