// The LZSS stage of -lh5-: the input as literals and back references into the last
// 8 KiB, found with hash chains and one step of lazy matching.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lzh {

constexpr int MinMatch = 3;
constexpr int MaxMatch = 256;
constexpr int MaxDistance = 8191;  // the 8 KiB window, less the byte being written

// One code of the LZSS stream: a literal byte (code 0 to 255), or a match of length
// code - 253 (3 to 256) starting distance - 1 = position bytes back.
struct Token {
  uint16_t code;
  uint16_t position;  // distance - 1, for a match only
};

// The tokens that spell data[0 .. size).
std::vector<Token> FindMatches(const unsigned char* data, size_t size);

}  // namespace lzh
