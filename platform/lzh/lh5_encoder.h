// Method -lh5-: LZSS over an 8 KiB window, coded in blocks of up to 65535 codes, each
// block with its own static Huffman trees (literals and lengths NC = 510, positions
// NP = 14, and the pre-tree NT = 19 that codes the literal tree's lengths).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/lzh/match_finder.h"

namespace lzh {

class BitWriter;

// Codes a stream given piece by piece; each block goes out as soon as its 65535 codes
// are found, so memory stays fixed whatever the length of the stream.
class Lh5Encoder {
 public:
  // sizeHint: the length of the stream when known (see MatchFinder).
  explicit Lh5Encoder(uint64_t sizeHint);
  ~Lh5Encoder();

  // Codes size more bytes.
  void Write(const unsigned char* data, size_t size);
  // Codes the rest, the last byte padded with zero bits.
  void Finish();

  // The coded bytes of the blocks sent so far; the caller may take them at any time.
  std::vector<unsigned char>& out() { return out_; }
  // How many bytes of input the blocks sent so far spell.
  uint64_t coded() const { return coded_; }

 private:
  // Sends every whole block of tokens_, and with all the rest too.
  void SendBlocks(bool all);

  MatchFinder finder_;
  std::vector<Token> tokens_;
  std::vector<unsigned char> out_;
  std::unique_ptr<BitWriter> bits_;
  uint64_t coded_ = 0;
};

// The -lh5- coding of data[0 .. size).
std::vector<unsigned char> EncodeLh5(const unsigned char* data, size_t size);

}  // namespace lzh
