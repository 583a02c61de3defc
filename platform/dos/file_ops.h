// Delete and rename, with MS-DOS's rules.
#pragma once

namespace dos {

// Deletes a normal file. Returns 1; 0 when it is missing, a folder, hidden or read-only
// (the owner may not write it).
int DeleteFile(const char* path);

// Renames a file. Returns 1; 0 when from is missing or to exists: an existing file is
// never replaced, even when another process creates it at the same moment.
int RenameFile(const char* from, const char* to);

}  // namespace dos
