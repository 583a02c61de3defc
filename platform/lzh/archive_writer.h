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

// Writes image to a temporary file beside hostPath, syncs it and renames it over
// hostPath, which it replaces as a directory entry (a link is replaced, not followed).
// Returns "" or the reason; on failure hostPath is as it was.
std::string ReplaceFile(const std::string& hostPath, const std::vector<unsigned char>& image);

}  // namespace lzh
