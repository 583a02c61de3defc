#include "platform/lzh/stored_name.h"

#include <string_view>

#include "platform/dos/code_page.h"

namespace lzh {
namespace {

uint32_t Field(const uint8_t* p, size_t width) {
  uint32_t value = 0;
  // Little-endian: the bytes 34 12 give 0x1234.
  for (size_t i = width; i > 0; --i) value = value << 8 | p[i - 1];
  return value;
}

// Appends from with its separators made '/'; in code page text the second byte of a
// double-byte character is never one ("ソ" is 0x83 0x5C).
void AppendWithSlashes(std::string* to, const uint8_t* from, size_t size, bool codePage) {
  std::string_view text(reinterpret_cast<const char*>(from), size);
  for (size_t i = 0; i < size;) {
    size_t length =
        codePage && i + 1 < size && dos::IsLeadByte(from[i]) && dos::IsTrailByte(from[i + 1]) ? 2
                                                                                              : 1;
    char c = text[i];
    if (length == 2)
      to->append(text.substr(i, 2));
    else
      *to += c == '\\' || from[i] == 0xFF ? '/' : c;
    i += length;
  }
}

// Walks the extended headers from at (where the first one's length lies), each length
// width bytes wide and counting the header's type, data and the next length. Returns
// 0 when one does not fit.
int ReadExtended(const uint8_t* raw, size_t size, size_t at, size_t width, bool codePage,
                 std::string* file, std::string* folder, bool* hasFile) {
  for (int count = 0; at + width <= size; ++count) {
    uint32_t length = Field(raw + at, width);
    if (length == 0) return 1;
    if (length < width + 1 || length > size - at - width || count > 4096) return 0;
    const uint8_t* type = raw + at + width;
    size_t dataSize = length - width - 1;
    if (*type == 1) {
      file->clear();
      AppendWithSlashes(file, type + 1, dataSize, codePage);
      *hasFile = true;
    } else if (*type == 2) {
      folder->clear();
      AppendWithSlashes(folder, type + 1, dataSize, codePage);
    }
    at += length;
  }
  return at + width <= size ? 1 : 0;
}

}  // namespace

int ReadStoredName(const uint8_t* raw, size_t size, bool isLink, bool codePage, StoredName* out) {
  if (size < 22) return 0;
  out->comment.clear();
  std::string file, folder;
  bool hasFile = false;
  int level = raw[20];
  if (level <= 1) {
    size_t nameSize = raw[21];
    size_t base = raw[0] + 2u;
    if (22 + nameSize > size || base > size) return 0;
    const uint8_t* field = raw + 22;
    size_t nameEnd = 0;
    while (nameEnd < nameSize && field[nameEnd] != 0) ++nameEnd;
    AppendWithSlashes(&file, field, nameEnd, codePage);
    if (nameEnd < nameSize)
      out->comment.assign(reinterpret_cast<const char*>(field) + nameEnd + 1,
                          nameSize - nameEnd - 1);
    if (level == 1 && !ReadExtended(raw, size, base - 2, 2, codePage, &file, &folder, &hasFile))
      return 0;
  } else if (level == 2) {
    if (!ReadExtended(raw, size, 24, 2, codePage, &file, &folder, &hasFile)) return 0;
  } else if (level == 3) {
    if (!ReadExtended(raw, size, 28, 4, codePage, &file, &folder, &hasFile)) return 0;
  } else {
    return 0;
  }
  if (!folder.empty() && !file.empty() && folder.back() != '/') folder += '/';
  std::string whole = folder + file;
  out->target.clear();
  size_t bar = std::string::npos;
  for (size_t i = 0; isLink && bar == std::string::npos && i < whole.size();
       i += codePage ? dos::CharLength(whole, i) : 1)
    if (whole[i] == '|') bar = i;  // a trail byte 0x7C ("ポ") is no bar
  if (bar != std::string::npos) {
    out->target = whole.substr(bar + 1);
    whole.erase(bar);
  }
  out->name = whole;
  return 1;
}

}  // namespace lzh
