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

unsigned Get16(const unsigned char* p) {
  return p[0] | (p[1] << 8);
}

uint32_t Get32(const unsigned char* p) {
  return Get16(p) | (static_cast<uint32_t>(Get16(p + 2)) << 16);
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
  h.insert(h.end(), fields.method.begin(), fields.method.begin() + 5);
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

std::string WalkMembers(const unsigned char* image, size_t size, std::vector<MemberSpan>* spans) {
  spans->clear();
  size_t at = 0;
  for (;;) {
    if (at >= size) return "truncated: no end mark";
    if (image[at] == 0) return spans->empty() ? "no members" : "";
    if (size - at < 24) return "truncated header";
    const unsigned char* h = image + at;
    MemberSpan span;
    span.offset = at;
    span.fields.method.assign(reinterpret_cast<const char*>(h + 2), 5);
    span.fields.packedSize = Get32(h + 7);
    span.fields.originalSize = Get32(h + 11);
    span.fields.modified = Get32(h + 15);
    uint64_t headerSize;
    switch (h[20]) {
      case 0:
      case 1:  // the size byte leaves out itself and the checksum; the CRC follows the name
        headerSize = h[0] + 2u;
        if (headerSize < 24u + h[21]) return "bad header";
        span.fields.crc = static_cast<uint16_t>(Get16(h + 22 + h[21]));
        break;
      case 2:
        headerSize = Get16(h);
        span.fields.crc = static_cast<uint16_t>(Get16(h + 21));
        break;
      case 3:
        if (size - at < 28) return "truncated header";
        headerSize = Get32(h + 24);
        span.fields.crc = static_cast<uint16_t>(Get16(h + 21));
        break;
      default:
        return "unknown header level";
    }
    if (headerSize < 24) return "bad header";
    uint64_t length = headerSize + span.fields.packedSize;
    if (length > size - at) return "truncated";
    span.length = static_cast<size_t>(length);
    spans->push_back(span);
    at += span.length;
  }
}

}  // namespace lzh
