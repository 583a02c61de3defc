#include "platform/lzh/crc16.h"

#include <array>

namespace lzh {
namespace {

std::array<uint16_t, 256> MakeTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = i;
    for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ 0xA001 : r >> 1;
    table[i] = static_cast<uint16_t>(r);
  }
  return table;
}

const std::array<uint16_t, 256> crcTable = MakeTable();

}  // namespace

uint16_t Crc16(const void* data, size_t size, uint16_t crc) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i)
    crc = static_cast<uint16_t>(crcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8));
  return crc;
}

}  // namespace lzh
