#include "platform/lzh/lzh_header.h"

#include "platform/lzh/crc16.h"

namespace lzh {
namespace {

constexpr unsigned char LevelTwo = 2;
constexpr unsigned char OsMsDos = 'M';
constexpr unsigned char ExtCrc = 0x00, ExtName = 0x01, ExtFolder = 0x02;

void Put16(std::vector<unsigned char>& out, unsigned value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void Put32(std::vector<unsigned char>& out, uint64_t value) {
  Put16(out, static_cast<unsigned>(value & 0xFFFF));
  Put16(out, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

void Set16(std::vector<unsigned char>& out, size_t at, unsigned value) {
  out[at] = static_cast<unsigned char>(value & 0xFF);
  out[at + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

}  // namespace

std::vector<unsigned char> Level2Header(const HeaderFields& fields) {
  std::string folder, file = fields.name;
  size_t slash = fields.name.rfind('/');
  if (slash != std::string::npos) {
    folder = fields.name.substr(0, slash + 1);
    file = fields.name.substr(slash + 1);
    for (char& c : folder)
      if (c == '/') c = static_cast<char>(0xFF);
  }
  std::vector<unsigned char> h;
  Put16(h, 0);  // the header's length, set below
  h.insert(h.end(), fields.method.c_str(), fields.method.c_str() + 5);
  Put32(h, fields.packedSize);
  Put32(h, fields.originalSize);
  Put32(h, fields.modified);
  h.push_back(0x20);  // reserved at level 2; the archive attribute at levels 0 and 1
  h.push_back(LevelTwo);
  Put16(h, fields.crc);
  h.push_back(OsMsDos);
  Put16(h, 5);  // each extended header: its type, its data, the length of the next one
  h.push_back(ExtCrc);
  size_t crcAt = h.size();
  Put16(h, 0);
  Put16(h, static_cast<unsigned>(3 + file.size()));
  h.push_back(ExtName);
  h.insert(h.end(), file.begin(), file.end());
  Put16(h, folder.empty() ? 0 : static_cast<unsigned>(3 + folder.size()));
  if (!folder.empty()) {
    h.push_back(ExtFolder);
    h.insert(h.end(), folder.begin(), folder.end());
    Put16(h, 0);
  }
  // A first byte of 0 would read as the end of the archive: one byte of padding.
  if ((h.size() & 0xFF) == 0) h.push_back(0);
  Set16(h, 0, static_cast<unsigned>(h.size()));
  Set16(h, crcAt, Crc16(h.data(), h.size()));
  return h;
}

}  // namespace lzh
