// Extracting members below the current folder, confined to it: every folder on the way
// is opened without following a link, names are found as on disk (exactly first, then
// without regard to case, case twins of the archive kept apart), and every member is
// placed before anything is written, so a member that cannot be made stops them all.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/lzh/lzh_archive.h"

namespace lzh {

class Extraction {
 public:
  // Opens the folder at hostPath, which members extract into. Returns false and sets
  // *err on failure.
  bool Open(const std::string& hostPath, std::string* err);
  Extraction();
  ~Extraction();

  // Finds the place of each member of archive whose index is in chosen (ascending),
  // reading the folders without changing anything. Returns false and sets *err to
  // "NAME: reason" for the first member that cannot be extracted (a name that could
  // leave the folder, a link on its way, a file where a folder must be, a folder where a
  // file must be).
  bool Plan(const Archive& archive, const std::vector<size_t>& chosen, std::string* err);

  // Writes the planned members, each decoded straight into a temporary file beside its
  // place. failures get each member that could not be written ("NAME: reason").
  // Returns 0 when every member was written, else 1.
  int Write(const Archive& archive, std::vector<std::string>* failures);

  // Where member i goes below the folder, its folders' names as found; "" when it is
  // not planned. For tests.
  std::string PlaceOf(size_t i) const;

 private:
  struct Entry;
  struct Folder;
  class Writer;
  // Finds the place of member m, whose name has parts. Returns false and sets *err on
  // failure.
  bool PlanMember(const Member& m, const std::vector<std::string>& parts,
                  std::vector<std::string>* place, std::string* err);
  // What part is in folder (open at fd, -1 when it is not on disk yet), as found there.
  void Resolve(Folder& folder, int fd, const std::string& part, bool twinned, Entry* entry);
  Folder& FolderAt(const std::string& path, bool exists);

  int root_ = -1;
  std::map<std::string, std::unique_ptr<Folder>> folders_;  // by their path below the root
  std::map<size_t, std::vector<std::string>> places_;       // member index -> its place
  std::map<std::string, bool> twinned_;                     // folded prefix -> twins in the archive
};

// The parts of a member's name, its folders and itself; empty when the name could
// leave the current folder (absolute, "..", ".", an empty part, a NUL byte) or is empty.
// A folder's trailing '/' is no part.
std::vector<std::string> NameParts(const std::string& name);

}  // namespace lzh
