// Writing LZH archives: members packed with -lh5- (or stored with -lh0- when packing
// would not make them smaller) behind level-2 headers, and the archive file replaced
// only once the new one is complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lzh {

// The header and data of a member named name (folders separated by '/') holding bytes,
// last modified at modified (seconds since 1970).
std::vector<unsigned char> PackMember(const std::string& name, const std::string& bytes,
                                      uint32_t modified);

struct Replacing {
  bool keepMode = false;    // the permissions of the file it replaces
  int64_t modified = -1;    // its time (seconds since 1970), or -1 for now
  bool newInPlace = false;  // where no file is yet, write under the name itself
};

// Writes size bytes at data to a temporary file beside hostPath and gives it that name,
// replacing the directory entry there (a link is replaced, not followed); with
// newInPlace a name where nothing is yet is written directly. A new file is as readable
// as the umask lets it be. Returns "" or the reason; on failure hostPath is as it was.
std::string ReplaceFile(const std::string& hostPath, const void* data, size_t size,
                        const Replacing& how);

}  // namespace lzh
