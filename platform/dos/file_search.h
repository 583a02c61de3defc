// MS-DOS Find First / Find Next over a host folder.
#pragma once

#include <string>
#include <vector>

namespace dos {

constexpr unsigned char AttrReadOnly = 0x01;  // the owner may not write
constexpr unsigned char AttrHidden = 0x02;    // the name begins with a dot
constexpr unsigned char AttrDirectory = 0x10;

struct FindRecord {
  unsigned char attribute = 0;
  char name[256] = {};  // a wildcard search only yields 8.3 names (at most 12 characters)

  // Search state, kept by FindFirst for FindNext.
  std::vector<std::string> pendingNames;
  std::vector<unsigned char> pendingAttributes;
  size_t next = 0;
};

// Starts a search for pattern (a DOS path whose last component may hold * and ?) with
// an attribute mask: 0 finds normal files, read-only ones included; AttrDirectory finds
// folders as well. A wildcard matches 8.3 names only, without regard to case, and never
// finds hidden entries; an exact name finds any name, a hidden one too (AttrHidden set),
// with one lstat when it exists as written and at most one read of its folder. Entries come in byte
// order,
// "." and ".." first in every folder but a root. A regular file with an execute bit and
// no dot in its name also matches "*.EXE". Returns 1 and fills the record with the first
// entry, 0 when nothing matches.
int FindFirst(const char* pattern, int attributeMask, FindRecord* record);

// The next entry of the search: 1 and the record filled, 0 when there is none.
int FindNext(FindRecord* record);

// 1 when a file (not a folder) of that name exists (Find First with mask 0): found by
// its exact name even when it is not 8.3 or is hidden (".hidden.pro").
int FileExists(const char* path);

// 1 when path names an existing folder on a mapped drive ("A:\", "\" and "A:\WORK\" with
// its trailing separator too), else 0: a file, a missing folder, an absent drive.
int FolderExists(const char* path);

}  // namespace dos
