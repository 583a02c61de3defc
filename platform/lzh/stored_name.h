// A member's name as its header stores it, read from the header's own bytes: the
// readers of other archivers change names (lower case for all-capital MS-DOS names,
// ".." dropped), and lharc must see them as they are to refuse what could leave the
// current folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lzh {

struct StoredName {
  std::string name;     // folders separated by '/', as stored otherwise
  std::string target;   // a symbolic link's target, after the '|' of "name|target"
  std::string comment;  // after a NUL in the name field of level 0 or 1
};

// The name in the header of level 0 to 3 at raw (size bytes, the extended headers
// included): the file name field and the extended headers for the file name (1) and the
// folder (2), '\\', '/' and 0xFF all taken as separators. A name field of level 0 or 1
// ends at its first NUL; what follows is a comment. A link (isLink) keeps its
// target apart. With codePage (the names of an MS-DOS LHA) the second byte of a
// double-byte character is never a separator nor a link's bar. Returns 0 when the
// header's fields do not fit in it.
int ReadStoredName(const uint8_t* raw, size_t size, bool isLink, bool codePage, StoredName* out);

}  // namespace lzh
