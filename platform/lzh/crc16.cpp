#include "platform/lzh/crc16.h"

#include <array>

namespace lzh {
namespace {

// Four tables: table[k][b] is the CRC of byte b followed by k zero bytes, so four bytes
// are folded in at once.
using Tables = std::array<std::array<uint16_t, 256>, 4>;

Tables MakeTables() {
  Tables t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = i;
    for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ 0xA001 : r >> 1;
    t[0][i] = static_cast<uint16_t>(r);
  }
  for (unsigned i = 0; i < 256; ++i)
    for (int k = 1; k < 4; ++k)
      t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
  return t;
}

const Tables tables = MakeTables();

}  // namespace

uint16_t Crc16(const void* data, size_t size, uint16_t crc) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (; size >= 4; size -= 4, p += 4) {
    unsigned low = (crc ^ p[0]) & 0xFF, high = ((crc >> 8) ^ p[1]) & 0xFF;
    crc =
        static_cast<uint16_t>(tables[3][low] ^ tables[2][high] ^ tables[1][p[2]] ^ tables[0][p[3]]);
  }
  for (; size > 0; --size, ++p)
    crc = static_cast<uint16_t>(tables[0][(crc ^ *p) & 0xFF] ^ (crc >> 8));
  return crc;
}

}  // namespace lzh
