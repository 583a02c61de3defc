#include "platform/lzh/huffman_code.h"

#include <algorithm>
#include <vector>

namespace lzh {
namespace {

// Depths of the leaves of a Huffman tree over the counts of sorted (rising counts),
// built with two queues: the leaves in order, and the inner nodes as they are made.
std::vector<int> LeafDepths(const std::vector<uint32_t>& sortedCounts) {
  int leaves = static_cast<int>(sortedCounts.size());
  std::vector<uint64_t> weight(sortedCounts.begin(), sortedCounts.end());
  weight.resize(2 * leaves - 1);
  std::vector<int> parent(2 * leaves - 1, -1);
  int nextLeaf = 0, nextInner = leaves, made = leaves;
  auto takeSmallest = [&]() {
    if (nextLeaf < leaves && (nextInner >= made || weight[nextLeaf] <= weight[nextInner]))
      return nextLeaf++;
    return nextInner++;
  };
  while (made < 2 * leaves - 1) {
    int a = takeSmallest();
    int b = takeSmallest();
    weight[made] = weight[a] + weight[b];
    parent[a] = parent[b] = made;
    ++made;
  }
  std::vector<int> depth(2 * leaves - 1, 0);
  for (int node = 2 * leaves - 3; node >= 0; --node) depth[node] = depth[parent[node]] + 1;
  depth.resize(leaves);
  return depth;
}

}  // namespace

int MakeCodeLengths(const uint32_t* counts, int n, uint8_t* lengths, int* only) {
  std::vector<int> used;
  for (int i = 0; i < n; ++i) {
    lengths[i] = 0;
    if (counts[i] != 0) used.push_back(i);
  }
  *only = used.empty() ? 0 : used[0];
  if (used.size() < 2) return static_cast<int>(used.size());
  std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return counts[a] < counts[b]; });
  std::vector<uint32_t> sorted;
  for (int symbol : used) sorted.push_back(counts[symbol]);
  std::vector<int> depth = LeafDepths(sorted);

  // How many codes of each length, those past 16 counted as 16; then, while the lengths
  // overfill the code space, one 16-bit code moves a shorter code one bit down.
  int perLength[MaxCodeBits + 1] = {};
  for (int d : depth) ++perLength[std::min(d, MaxCodeBits)];
  uint32_t filled = 0;
  for (int bits = 1; bits <= MaxCodeBits; ++bits) filled += perLength[bits] << (MaxCodeBits - bits);
  while (filled != (1u << MaxCodeBits)) {
    --perLength[MaxCodeBits];
    for (int bits = MaxCodeBits - 1; bits > 0; --bits) {
      if (perLength[bits] != 0) {
        --perLength[bits];
        perLength[bits + 1] += 2;
        break;
      }
    }
    --filled;
  }
  // The rarest symbols get the longest codes.
  size_t next = 0;
  for (int bits = MaxCodeBits; bits > 0; --bits)
    for (int k = 0; k < perLength[bits]; ++k) lengths[used[next++]] = static_cast<uint8_t>(bits);
  return static_cast<int>(used.size());
}

void MakeCodes(const uint8_t* lengths, int n, uint16_t* codes) {
  int perLength[MaxCodeBits + 2] = {};
  for (int i = 0; i < n; ++i) ++perLength[lengths[i]];
  perLength[0] = 0;
  uint32_t start[MaxCodeBits + 2] = {};
  for (int bits = 1; bits <= MaxCodeBits; ++bits)
    start[bits + 1] = (start[bits] + perLength[bits]) << 1;
  for (int i = 0; i < n; ++i)
    codes[i] = lengths[i] == 0 ? 0 : static_cast<uint16_t>(start[lengths[i]]++);
}

}  // namespace lzh
