#include "platform/lzh/lh5_encoder.h"

#include <algorithm>
#include <cstdint>

#include "platform/lzh/huffman_code.h"
#include "platform/lzh/match_finder.h"

namespace lzh {
namespace {

constexpr int NC = 510;  // 256 literals and the lengths 3 to 256
constexpr int NP = 14;   // position codes: the bit length of distance - 1, 0 to 13
constexpr int NT = 19;   // the pre-tree: a run of 1, of 3 to 18, of 20 to 531 zeros, or 1 to 16
constexpr int CBIT = 9, PBIT = 4, TBIT = 5;
constexpr size_t BlockCodes = 65535;

}  // namespace

// Bits go out from the highest one down.
class BitWriter {
 public:
  explicit BitWriter(std::vector<unsigned char>* out) : out_(out) {}
  void Put(int bits, unsigned value) {
    buffer_ = (buffer_ << bits) | (value & ((1u << bits) - 1));
    count_ += bits;
    if (count_ < 32) return;
    count_ -= 32;
    uint32_t word = static_cast<uint32_t>(buffer_ >> count_);
    unsigned char bytes[4] = {
        static_cast<unsigned char>(word >> 24), static_cast<unsigned char>(word >> 16),
        static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word)};
    out_->insert(out_->end(), bytes, bytes + 4);
  }
  // Pads the last byte with zero bits.
  void Flush() {
    for (; count_ >= 8; count_ -= 8)
      out_->push_back(static_cast<unsigned char>(buffer_ >> (count_ - 8)));
    if (count_ > 0) out_->push_back(static_cast<unsigned char>(buffer_ << (8 - count_)));
    count_ = 0;
  }

 private:
  std::vector<unsigned char>* out_;
  uint64_t buffer_ = 0;
  int count_ = 0;
};

namespace {

int BitLength(unsigned value) {
  int bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

struct Tree {
  int n = 0;
  uint8_t lengths[NC] = {};
  uint16_t codes[NC] = {};
  int used = 0;
  int only = 0;  // the one symbol of a tree with fewer than two

  void Make(const uint32_t* counts, int size) {
    n = size;
    used = MakeCodeLengths(counts, size, lengths, &only);
    MakeCodes(lengths, size, codes);
  }
  void Send(BitWriter& bits, int symbol) const { bits.Put(lengths[symbol], codes[symbol]); }
};

// Calls emit(t-symbol, extra bits, extra value) for each step of the literal tree's
// lengths, as the pre-tree codes them: runs of zeros shortened, others as length + 2.
template <typename Emit>
void WalkLiteralLengths(const Tree& c, int n, Emit emit) {
  for (int i = 0; i < n;) {
    int k = c.lengths[i++];
    if (k != 0) {
      emit(k + 2, 0, 0);
      continue;
    }
    int run = 1;
    while (i < n && c.lengths[i] == 0) ++i, ++run;
    if (run <= 2) {
      for (int j = 0; j < run; ++j) emit(0, 0, 0);
    } else if (run <= 18) {
      emit(1, 4, run - 3);
    } else if (run == 19) {
      emit(0, 0, 0);
      emit(1, 4, 15);
    } else {
      emit(2, CBIT, run - 20);
    }
  }
}

int TrimmedCount(const uint8_t* lengths, int n) {
  while (n > 0 && lengths[n - 1] == 0) --n;
  return n;
}

// The lengths of a pre-tree or position tree: 3 bits up to 6, longer ones as that many
// minus 4 one bits and a zero after 111. After entry special, 2 bits skip zeros up to 6.
void SendTreeLengths(BitWriter& bits, const Tree& tree, int countBits, int special) {
  int n = TrimmedCount(tree.lengths, tree.n);
  bits.Put(countBits, n);
  for (int i = 0; i < n;) {
    int k = tree.lengths[i++];
    if (k <= 6)
      bits.Put(3, k);
    else
      bits.Put(k - 3, (1u << (k - 3)) - 2);
    if (i == special) {
      while (i < 6 && tree.lengths[i] == 0) ++i;
      bits.Put(2, (i - 3) & 3);
    }
  }
}

void SendSmallTree(BitWriter& bits, const Tree& tree, int countBits, int special) {
  if (tree.used >= 2) {
    SendTreeLengths(bits, tree, countBits, special);
  } else {
    bits.Put(countBits, 0);
    bits.Put(countBits, tree.only);
  }
}

void SendLiteralTree(BitWriter& bits, const Tree& c) {
  if (c.used < 2) {
    bits.Put(TBIT, 0);
    bits.Put(TBIT, 0);
    bits.Put(CBIT, 0);
    bits.Put(CBIT, c.only);
    return;
  }
  int n = TrimmedCount(c.lengths, NC);
  uint32_t tCounts[NT] = {};
  WalkLiteralLengths(c, n, [&](int t, int, int) { ++tCounts[t]; });
  Tree t;
  t.Make(tCounts, NT);
  SendSmallTree(bits, t, TBIT, 3);
  bits.Put(CBIT, n);
  WalkLiteralLengths(c, n, [&](int symbol, int extraBits, int extra) {
    t.Send(bits, symbol);
    bits.Put(extraBits, extra);
  });
}

// Codes one block; returns how many bytes of input its tokens spell.
uint64_t SendBlock(BitWriter& bits, const Token* tokens, size_t count) {
  uint32_t cCounts[NC] = {}, pCounts[NP] = {};
  uint64_t spelled = 0;
  for (size_t i = 0; i < count; ++i) {
    ++cCounts[tokens[i].code];
    if (tokens[i].code < 256) {
      ++spelled;
    } else {
      ++pCounts[BitLength(tokens[i].position)];
      spelled += tokens[i].code - 256 + MinMatch;
    }
  }
  Tree c, p;
  c.Make(cCounts, NC);
  p.Make(pCounts, NP);
  bits.Put(16, static_cast<unsigned>(count));
  SendLiteralTree(bits, c);
  SendSmallTree(bits, p, PBIT, -1);
  for (size_t i = 0; i < count; ++i) {
    c.Send(bits, tokens[i].code);
    if (tokens[i].code < 256) continue;
    unsigned position = tokens[i].position;
    int q = BitLength(position);
    p.Send(bits, q);
    if (q > 1) bits.Put(q - 1, position & ((1u << (q - 1)) - 1));
  }
  return spelled;
}

}  // namespace

Lh5Encoder::Lh5Encoder(uint64_t sizeHint)
    : finder_(sizeHint), bits_(std::make_unique<BitWriter>(&out_)) {
  // Room for what a small file needs at once; a large one grows them to a few blocks.
  tokens_.reserve(std::min<uint64_t>(sizeHint / 3 + 16, 2 * BlockCodes));
  out_.reserve(std::min<uint64_t>(sizeHint / 2 + 64, 4 * BlockCodes));
}

Lh5Encoder::~Lh5Encoder() = default;

void Lh5Encoder::Write(const unsigned char* data, size_t size) {
  while (size > 0) {
    size_t n = finder_.Take(data, size);
    data += n;
    size -= n;
    if (n == 0) {
      finder_.Find(false, &tokens_);
      SendBlocks(false);
    }
  }
}

void Lh5Encoder::Finish() {
  finder_.Find(true, &tokens_);
  SendBlocks(true);
  bits_->Flush();
}

void Lh5Encoder::SendBlocks(bool all) {
  size_t at = 0;
  while (tokens_.size() - at >= BlockCodes || (all && at < tokens_.size())) {
    size_t count = std::min(BlockCodes, tokens_.size() - at);
    coded_ += SendBlock(*bits_, tokens_.data() + at, count);
    at += count;
  }
  tokens_.erase(tokens_.begin(), tokens_.begin() + static_cast<long>(at));
}

std::vector<unsigned char> EncodeLh5(const unsigned char* data, size_t size) {
  Lh5Encoder encoder(size);
  encoder.Write(data, size);
  encoder.Finish();
  return std::move(encoder.out());
}

}  // namespace lzh
