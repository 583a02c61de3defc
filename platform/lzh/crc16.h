// The CRC-16 of LZH archives (the ARC/IBM polynomial, reflected: 0xA001, start 0).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lzh {

// The CRC of size bytes at data, continuing from crc (0 for a fresh start).
uint16_t Crc16(const void* data, size_t size, uint16_t crc = 0);

}  // namespace lzh
