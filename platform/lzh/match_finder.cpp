#include "platform/lzh/match_finder.h"

#include <algorithm>
#include <cstring>

namespace lzh {
namespace {

constexpr int MaxHashBits = 15;
constexpr int WindowMask = 8191;
constexpr int MaxChain = 32;          // candidates tried per position
constexpr int GoodEnough = 64;        // a match this long is taken without a lazy look
constexpr int LongHeld = 16;          // past a match this long, a lazy look tries fewer
constexpr int TooFarForThree = 4096;  // a 3-byte match further back costs more than it saves

class MatchFinder {
 public:
  // A small file gets small tables: most members of a backup are small, and clearing
  // the full tables for each would cost more than finding its matches.
  MatchFinder(const unsigned char* data, size_t size)
      : data_(data),
        size_(size),
        hashBits_(HashBitsFor(size)),
        head_(1u << hashBits_, -1),
        prev_(std::min<size_t>(size, WindowMask + 1), -1) {}

  // Enters position at into the chains and returns the longest earlier match there,
  // trying at most chainLimit candidates.
  int InsertAndMatch(size_t at, int chainLimit, int* distance) {
    if (at + MinMatch > size_) return 0;
    unsigned h = Hash(at);
    long candidate = head_[h];
    prev_[at & WindowMask] = static_cast<int>(candidate);
    head_[h] = static_cast<int>(at);
    int limit = static_cast<int>(std::min<size_t>(MaxMatch, size_ - at));
    int best = 0;
    for (int chain = chainLimit; candidate >= 0 && chain > 0; --chain) {
      long back = static_cast<long>(at) - candidate;
      if (back > MaxDistance) break;
      const unsigned char* a = data_ + at;
      const unsigned char* b = data_ + candidate;
      if (b[best] == a[best] && b[0] == a[0]) {
        int n = CommonLength(a, b, limit);
        if (n > best) {
          best = n;
          *distance = static_cast<int>(back);
          if (n == limit) break;
        }
      }
      long next = prev_[candidate & WindowMask];
      if (next >= candidate) break;  // the slot was reused by a newer position
      candidate = next;
    }
    if (best == MinMatch && *distance > TooFarForThree) best = 0;
    return best >= MinMatch ? best : 0;
  }

  // Enters position at into the chains without looking for a match.
  void Insert(size_t at) {
    if (at + MinMatch > size_) return;
    unsigned h = Hash(at);
    prev_[at & WindowMask] = head_[h];
    head_[h] = static_cast<int>(at);
  }

 private:
  unsigned Hash(size_t at) const {
    uint32_t v = data_[at] | (data_[at + 1] << 8) | (data_[at + 2] << 16);
    return (v * 2654435761u) >> (32 - hashBits_);
  }

  static int HashBitsFor(size_t size) {
    int bits = 10;
    while (bits < MaxHashBits && (size_t{1} << bits) < size) ++bits;
    return bits;
  }

  // How many bytes from a and b are equal, at most limit; eight at a time.
  static int CommonLength(const unsigned char* a, const unsigned char* b, int limit) {
    int n = 0;
    while (n + 8 <= limit) {
      uint64_t x, y;
      std::memcpy(&x, a + n, 8);
      std::memcpy(&y, b + n, 8);
      if (x != y) return n + __builtin_ctzll(x ^ y) / 8;
      n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
  }

  const unsigned char* data_;
  size_t size_;
  int hashBits_;
  std::vector<int> head_, prev_;
};

Token Literal(unsigned char byte) {
  return Token{byte, 0};
}

Token Match(int length, int distance) {
  return Token{static_cast<uint16_t>(256 + length - MinMatch), static_cast<uint16_t>(distance - 1)};
}

}  // namespace

std::vector<Token> FindMatches(const unsigned char* data, size_t size) {
  std::vector<Token> tokens;
  tokens.reserve(size / 3 + 16);
  MatchFinder finder(data, size);
  // Lazy matching: a match found at one position is held back while the next position
  // may start a longer one; then the byte before it goes out as a literal.
  int heldLength = 0, heldDistance = 0;
  bool holding = false;
  size_t at = 0;
  while (at < size) {
    int distance = 0;
    int chain = heldLength >= LongHeld ? MaxChain / 4 : MaxChain;
    int length = heldLength >= GoodEnough ? 0 : finder.InsertAndMatch(at, chain, &distance);
    if (heldLength >= GoodEnough) finder.Insert(at);
    if (heldLength >= MinMatch && length <= heldLength) {
      tokens.push_back(Match(heldLength, heldDistance));
      size_t end = at - 1 + heldLength;
      for (size_t p = at + 1; p < end; ++p) finder.Insert(p);
      at = end;
      heldLength = 0;
      holding = false;
      continue;
    }
    if (holding) tokens.push_back(Literal(data[at - 1]));
    holding = true;
    heldLength = length;
    heldDistance = distance;
    ++at;
  }
  if (holding) tokens.push_back(Literal(data[size - 1]));
  return tokens;
}

}  // namespace lzh
