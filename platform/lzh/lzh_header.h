// Member headers of LZH archives: what a header says, and writing level-2 headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lzh {

// What a header says about its member, its name aside.
struct StoredFields {
  std::string method;       // "-lh5-", "-lh0-", "-lhd-" ...
  uint64_t packedSize = 0;  // the member's data, headers not counted
  uint64_t originalSize = 0;
  uint32_t modified = 0;  // seconds since 1970
  uint16_t crc = 0;       // CRC-16 of the original bytes
};

// The same with the name, for writing.
struct HeaderFields : StoredFields {
  std::string name;  // folders separated by '/'
};

// The level-2 header of a member: the fixed part, then the extended headers for the
// header's own CRC, the file name and (when name holds a '/') the folder, folders
// separated by 0xFF. Method, sizes, time and CRC come from fields.
std::vector<unsigned char> Level2Header(const HeaderFields& fields);

// One member of an archive image: where its header begins and how many bytes the header
// and its data take together.
struct MemberSpan {
  size_t offset = 0;
  size_t length = 0;
  StoredFields fields;
};

}  // namespace lzh
