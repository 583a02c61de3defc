// Member headers of LZH archives: what a header says, and writing level-2 headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace lzh {

// A method's five letters ("-lh5-", "-lh0-", "-lhd-" ...), in the few bytes they take:
// every member of an archive keeps one.
class Method {
 public:
  Method() = default;
  Method(std::string_view letters) {  // NOLINT: taken as a string
    std::memcpy(id_, letters.data(), letters.size() < 5 ? letters.size() : 5);
  }
  Method(const char* letters) : Method(std::string_view(letters)) {}  // NOLINT
  const char* c_str() const { return id_; }
  operator std::string_view() const { return id_; }  // NOLINT
  bool operator==(const Method& other) const { return std::strcmp(id_, other.id_) == 0; }
  bool operator==(std::string_view letters) const { return letters == id_; }
  bool operator==(const char* letters) const { return std::string_view(letters) == id_; }

 private:
  char id_[6] = {};
};

// What a header says about its member, its name aside.
struct StoredFields {
  Method method;
  uint16_t crc = 0;         // CRC-16 of the original bytes
  uint32_t modified = 0;    // seconds since 1970
  uint64_t packedSize = 0;  // the member's data, headers not counted
  uint64_t originalSize = 0;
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
