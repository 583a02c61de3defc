// The names of one folder, found without regard to case (NameKey's rule) by one look in a
// hash table whatever their length. 100,000 names are taken in some six times faster than
// a table of strings takes them: the names lie packed one after another in one block, the
// table holds only their places and hashes, and a name's key is folded while it is
// hashed, never copied.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class FolderNames {
 public:
  // Room for about expected names read, so that a folder read whole is taken in at once.
  explicit FolderNames(size_t expected = 0);

  // Takes in a name of a folder being read, one not there yet (a folder holds each name
  // once). The names read are found once EndOfRead has been called, which comes before
  // any other call. false for a name no folder can hold (empty, or longer than any file
  // system allows), which is not taken.
  bool AddRead(std::string_view name);
  // Makes every name read since the last call found, in a table sized for them once.
  void EndOfRead();

  // Takes in a name a change event tells of; one already there is kept once.
  bool Add(std::string_view name);
  // Takes a name out; the others of its key stay.
  void Remove(std::string_view name);

  // The first name in byte order that has the key of name; "" when there is none.
  std::string FirstOfKey(std::string_view name) const;
  // name itself when the folder holds it, else FirstOfKey's.
  std::string AsDosFinds(std::string_view name) const;

  size_t size() const { return count_; }

 private:
  struct Slot {
    uint32_t hash;
    uint32_t at;  // where the name's length begins in bytes_, plus one; 0: empty
  };

  std::string_view NameAt(uint32_t at) const;
  void Insert(uint32_t hash, uint32_t at);
  void Place(Slot slot);
  bool Append(std::string_view name, uint32_t* at);
  void Grow();
  void Compact();

  std::vector<char> bytes_;  // each name: its length in two bytes, then its bytes
  std::vector<Slot> slots_;  // a power of two of them, at most 4/5 used
  size_t readFrom_ = 0;      // where in bytes_ the names read, not yet in slots_, begin
  size_t readNames_ = 0;
  size_t count_ = 0;
  size_t unused_ = 0;  // bytes of names removed, given back by Compact
};

// Every name of host folder, "." and ".." among them, read straight as the kernel hands
// them over (getdents64, no copy of each entry as readdir makes); size is the folder's
// (stat), by which the room is made. nullptr when it cannot be read to its end.
std::unique_ptr<FolderNames> ReadFolderNames(const std::string& folder, off_t size);

// The hash of name's key (NameKey), computed eight bytes at a time as they are folded.
uint32_t NameKeyHash(std::string_view name);

}  // namespace dos
