// The LZSS stage of -lh5-: the input as literals and back references into the last
// 8 KiB, found with hash chains and one step of lazy matching. The input comes piece by
// piece and slides through a buffer of fixed size, so a file of any length costs the
// same memory.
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

class MatchFinder {
 public:
  // sizeHint is the length of the input when known: a small file gets small tables, as
  // most members of a backup are small and clearing full tables would cost more than
  // finding their matches. Any length may still come.
  explicit MatchFinder(uint64_t sizeHint);

  // Takes up to size bytes of input into the buffer and returns how many it took; 0
  // when the buffer is full, and Find must run before more can come.
  size_t Take(const unsigned char* data, size_t size);

  // Appends the tokens of the input taken so far to tokens, all of it when atEnd, else
  // all but the last MaxMatch bytes, which a match may still reach into. The tokens are
  // the same however the input was cut into pieces.
  void Find(bool atEnd, std::vector<Token>* tokens);

 private:
  // Enters position at into the chains and returns the longest earlier match there,
  // trying at most chainLimit candidates.
  int InsertAndMatch(size_t at, int chainLimit, int* distance);
  // Enters position at into the chains without looking for a match.
  void Insert(size_t at);
  unsigned Hash(size_t at) const;
  // Drops the input more than a window behind the next position, keeping positions
  // equal modulo the window, so the chains stay valid once their entries are moved.
  void Slide();

  std::vector<unsigned char> buffer_;
  size_t filled_ = 0;  // bytes of input in buffer_
  size_t at_ = 0;      // the next position to code
  int hashBits_;
  std::vector<int> head_, prev_;
  // The match found at the position before at_, held back while at_ may start a longer
  // one (lazy matching); holding_ when the byte before at_ is not yet coded.
  int heldLength_ = 0, heldDistance_ = 0;
  bool holding_ = false;
};

}  // namespace lzh
