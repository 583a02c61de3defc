// Method -lh5-: LZSS over an 8 KiB window, coded in blocks of up to 65535 codes, each
// block with its own static Huffman trees (literals and lengths NC = 510, positions
// NP = 14, and the pre-tree NT = 19 that codes the literal tree's lengths).
#pragma once

#include <cstddef>
#include <vector>

namespace lzh {

// The -lh5- coding of data[0 .. size).
std::vector<unsigned char> EncodeLh5(const unsigned char* data, size_t size);

}  // namespace lzh
