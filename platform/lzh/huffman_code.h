// Huffman codes for the static block coding of -lh5-: code lengths of at most 16 bits
// from symbol counts, and the canonical codes of those lengths.
#pragma once

#include <cstdint>

namespace lzh {

constexpr int MaxCodeBits = 16;

// Sets lengths[0 .. n) to the code length of each symbol from its count (0 for an unused
// symbol), none longer than 16, the codes complete. Returns how many symbols are used;
// with fewer than two every length is 0 and *only gets the single used symbol (or 0).
int MakeCodeLengths(const uint32_t* counts, int n, uint8_t* lengths, int* only);

// The canonical codes for lengths[0 .. n): shorter codes first, equal lengths in symbol
// order, each code read from its highest bit.
void MakeCodes(const uint8_t* lengths, int n, uint16_t* codes);

}  // namespace lzh
