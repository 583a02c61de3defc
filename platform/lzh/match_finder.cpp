#include "platform/lzh/match_finder.h"

#include <algorithm>
#include <cstring>

namespace lzh {
namespace {

constexpr int MaxHashBits = 15;
constexpr int WindowSize = 8192;
constexpr int WindowMask = WindowSize - 1;
constexpr size_t BufferSize = 32 * WindowSize;  // input slides through 256 KiB
constexpr int MaxChain = 32;                    // candidates tried per position
constexpr int GoodEnough = 64;                  // a match this long is taken without a lazy look
constexpr int LongHeld = 16;                    // past a match this long, a lazy look tries fewer
constexpr int TooFarForThree = 4096;  // a 3-byte match further back costs more than it saves

int HashBitsFor(uint64_t size) {
  int bits = 10;
  while (bits < MaxHashBits && (uint64_t{1} << bits) < size) ++bits;
  return bits;
}

// How many bytes from a and b are equal, at most limit; eight at a time.
int CommonLength(const unsigned char* a, const unsigned char* b, int limit) {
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

Token Literal(unsigned char byte) {
  return Token{byte, 0};
}

Token Match(int length, int distance) {
  return Token{static_cast<uint16_t>(256 + length - MinMatch), static_cast<uint16_t>(distance - 1)};
}

}  // namespace

MatchFinder::MatchFinder(uint64_t sizeHint)
    : buffer_(std::min<uint64_t>(sizeHint, BufferSize)),
      hashBits_(HashBitsFor(sizeHint)),
      head_(size_t{1} << hashBits_, -1),
      prev_(std::min<uint64_t>(sizeHint, WindowSize), -1) {}

size_t MatchFinder::Take(const unsigned char* data, size_t size) {
  if (filled_ == BufferSize) Slide();
  if (filled_ + size > buffer_.size() && buffer_.size() < BufferSize) {
    buffer_.resize(std::min(BufferSize, std::max(filled_ + size, 2 * buffer_.size())));
    prev_.resize(WindowSize, -1);  // a file longer than its hint: every slot may be used
  }
  size_t n = std::min(size, buffer_.size() - filled_);
  std::memcpy(buffer_.data() + filled_, data, n);
  filled_ += n;
  return n;
}

void MatchFinder::Slide() {
  if (at_ < 2 * WindowSize) return;
  size_t shift = (at_ - WindowSize) & ~size_t{WindowMask};
  std::memmove(buffer_.data(), buffer_.data() + shift, filled_ - shift);
  filled_ -= shift;
  at_ -= shift;
  int by = static_cast<int>(shift);
  for (int& p : head_) p = p >= by ? p - by : -1;
  for (int& p : prev_) p = p >= by ? p - by : -1;
}

unsigned MatchFinder::Hash(size_t at) const {
  const unsigned char* d = buffer_.data();
  uint32_t v = d[at] | (d[at + 1] << 8) | (d[at + 2] << 16);
  return (v * 2654435761u) >> (32 - hashBits_);
}

int MatchFinder::InsertAndMatch(size_t at, int chainLimit, int* distance) {
  if (at + MinMatch > filled_) return 0;
  unsigned h = Hash(at);
  long candidate = head_[h];
  prev_[at & WindowMask] = static_cast<int>(candidate);
  head_[h] = static_cast<int>(at);
  int limit = static_cast<int>(std::min<size_t>(MaxMatch, filled_ - at));
  int best = 0;
  const unsigned char* a = buffer_.data() + at;
  for (int chain = chainLimit; candidate >= 0 && chain > 0; --chain) {
    long back = static_cast<long>(at) - candidate;
    if (back > MaxDistance) break;
    const unsigned char* b = buffer_.data() + candidate;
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

void MatchFinder::Insert(size_t at) {
  if (at + MinMatch > filled_) return;
  unsigned h = Hash(at);
  prev_[at & WindowMask] = head_[h];
  head_[h] = static_cast<int>(at);
}

// Lazy matching: a match found at one position is held back while the next position may
// start a longer one; then the byte before it goes out as a literal.
void MatchFinder::Find(bool atEnd, std::vector<Token>* tokens) {
  size_t end = atEnd ? filled_ : (filled_ > MaxMatch ? filled_ - MaxMatch : 0);
  const unsigned char* data = buffer_.data();
  // Kept in locals while the loop runs: the pushes of tokens could otherwise be taken
  // to change them.
  size_t at = at_;
  int heldLength = heldLength_, heldDistance = heldDistance_;
  bool holding = holding_;
  while (at < end) {
    int distance = 0;
    int chain = heldLength >= LongHeld ? MaxChain / 4 : MaxChain;
    int length = heldLength >= GoodEnough ? 0 : InsertAndMatch(at, chain, &distance);
    if (heldLength >= GoodEnough) Insert(at);
    if (heldLength >= MinMatch && length <= heldLength) {
      tokens->push_back(Match(heldLength, heldDistance));
      size_t next = at - 1 + heldLength;
      for (size_t p = at + 1; p < next; ++p) Insert(p);
      at = next;
      heldLength = 0;
      holding = false;
      continue;
    }
    if (holding) tokens->push_back(Literal(data[at - 1]));
    holding = true;
    heldLength = length;
    heldDistance = distance;
    ++at;
  }
  if (atEnd && holding) {
    tokens->push_back(Literal(data[filled_ - 1]));
    holding = false;
  }
  at_ = at;
  heldLength_ = heldLength;
  heldDistance_ = heldDistance;
  holding_ = holding;
}

}  // namespace lzh
