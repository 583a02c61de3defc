// Extracting members below a folder, confined to it. One plan decides: every member's
// place is found before anything is written (names as on disk, exactly first, then
// without regard to case, case twins of the archive kept apart), so a member that cannot
// be made stops them all; lharc x, lharc t and Repair's check all use it. A link on the
// way that stood before is followed only when it leads inside the folder or inside a
// drive the user mapped; a link the archive makes is never followed. Writing decodes
// each member once into a hidden temporary beside its place, and renames them all into
// place only when every member has decoded whole.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
  // leave the folder, holds a control byte or is too long, a link on its way that may
  // not be followed, a file where a folder must be, a folder where a file must be).
  // A name from the root ("/etc/x", "\X", "C:\X") is taken below the folder, and
  // notes() tells so.
  bool Plan(const Archive& archive, const std::vector<size_t>& chosen, std::string* err);

  // What the plan changed about names, one line a member ("NAME: leading / removed").
  const std::vector<std::string>& notes() const { return notes_; }

  // Writes the planned members: each decoded into a temporary file beside its place,
  // all renamed into place once every one decoded whole; when one fails, none is, and
  // the temporaries and the folders made for them are removed. failures get each member
  // that could not be written ("NAME: reason"). Returns 0 when every member was
  // written, else 1.
  int Write(const Archive& archive, std::vector<std::string>* failures);

  // Where member i goes below the folder, its folders' names as found ('/' between
  // them); "" when it is not planned.
  std::string PlaceOf(size_t i) const;

 private:
  struct Entry;
  struct Folder;
  class Writer;
  class PlannedKinds;
  // Finds the place of member m, whose name has parts. Returns false and sets *err on
  // failure.
  // The parts of m's name below the folder (*stripped when a leading '/', '\\' or drive
  // letter was taken off); empty, with *why set, when it may not be extracted.
  static std::vector<std::string> PartsOf(const Member& m, bool* stripped, std::string* why);
  bool PlanMember(const Member& m, const std::vector<std::string>& parts,
                  std::vector<std::string>* place, std::string* err);
  // The folder part (at path below the root) open below fd, when it may be entered: a
  // folder, or a link that stood before and leads inside the allowed roots. -1 and
  // *err set otherwise.
  int EnterPart(int fd, const std::string& part, const std::string& path, bool link,
                std::string* err);
  // 1 when the folder open at fd lies inside the root or a mapped drive.
  int Allowed(int fd) const;
  // What part is in folder (open at fd, -1 when it is not on disk yet), as found there.
  // at is the folder's path below the root, as found.
  void Resolve(Folder& folder, const std::string& at, int fd, const std::string& part, bool twinned,
               Entry* entry);
  Folder& FolderAt(const std::string& path, bool exists);

  int root_ = -1;
  std::string rootPath_;              // as opened
  std::vector<std::string> allowed_;  // real paths links on the way may lead into
  std::set<std::string> followed_;    // links on the way, by their path below the root
  std::vector<std::string> notes_;
  std::map<std::string, std::unique_ptr<Folder>> folders_;  // by their path below the root
  const Archive* archive_ = nullptr;
  enum : char { NotPlanned, Planned, OnDisk };  // OnDisk: planned, and something is there
  std::vector<char> planned_;                   // by member index
  bool lastOnDisk_ = false;                     // of the member PlanMember planned last
  // The folder the member planned last lies in, open: the next one in it starts there.
  struct Reached {
    std::vector<std::string> parts, place;  // its parts as named, and as found
    std::string folded;
    Folder* folder = nullptr;
    int fd = -1;
  } reached_;
  std::unordered_map<size_t, std::string> movedPlaces_;  // places other than the name says
  std::unordered_set<size_t> twinned_;                   // hashes of folded prefixes with twins
  std::unique_ptr<PlannedKinds> plannedKinds_;           // what members make, by their place
};

// The parts of a member's name, its folders and itself; empty when the name could
// leave the current folder (absolute, "..", ".", an empty part, a NUL or other control
// byte) or is empty. A folder's trailing '/' is no part.
std::vector<std::string> NameParts(const std::string& name);

// name below the folder: a leading drive letter ("C:") and leading '/' or '\' taken
// off, as tar does; *stripped tells whether any was.
std::string BelowTheFolder(const std::string& name, bool* stripped);

}  // namespace lzh
