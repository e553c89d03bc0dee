/*
 * Builds prefix codes for deflate. Huffman lengths come from symbol counts, capped at a longest
 * length by halving the counts and building again. The canonical codes those lengths define are
 * then bit-reversed so they can be sent least significant bit first.
 */
#include "web/huffman_code.h"

#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <utility>

namespace plant {
namespace {

// The lengths of an optimal prefix code for `counts` (0 for symbols that never come).
CodeLengths HuffmanLengths(const SymbolCounts& counts) {
  using Weighed = std::pair<std::uint64_t, std::size_t>;  // weight, node
  // A min-heap by weight, with ties taken by the smaller node number; symbols with count 0 never
  // enter it.
  std::priority_queue<Weighed, std::vector<Weighed>, std::greater<>> queue;
  std::vector<std::size_t> parent(counts.size());
  for (std::size_t s = 0; s < counts.size(); ++s) {
    if (counts[s] != 0) queue.push({counts[s], s});
  }
  while (queue.size() > 1) {
    const Weighed a = queue.top();
    queue.pop();
    const Weighed b = queue.top();
    queue.pop();
    // The two lightest join under a new node appended after both. For counts {5, 1, 1}, nodes 1
    // and 2 join as node 3, then 3 and 0 join as node 4, giving lengths {1, 2, 2}.
    parent[a.second] = parent[b.second] = parent.size();
    parent.push_back(0);
    queue.push({a.first + b.first, parent.size() - 1});
  }
  // Every node's parent comes after it, so depths are known from the root (the last node) down.
  std::vector<std::uint8_t> depth(parent.size());
  for (std::size_t node = parent.size() - 1; node-- > 0;) {
    depth[node] = static_cast<std::uint8_t>(depth[parent[node]] + 1);
  }
  CodeLengths lengths(counts.size());
  for (std::size_t s = 0; s < counts.size(); ++s) lengths[s] = counts[s] != 0 ? depth[s] : 0;
  return lengths;
}

}  // namespace

CodeLengths LimitedLengths(SymbolCounts counts, int longest) {
  std::size_t used = counts.size() - static_cast<std::size_t>(std::count(counts.begin(), counts.end(), 0u));
  // With fewer than two symbols in use, the first unused ones get a count of 1.
  for (std::size_t s = 0; used < 2; ++s) {
    if (counts[s] == 0) counts[s] = 1, ++used;
  }
  for (;;) {
    CodeLengths lengths = HuffmanLengths(counts);
    if (*std::max_element(lengths.begin(), lengths.end()) <= longest) return lengths;
    // Rounding up keeps every used count at 1 or more and every unused one at 0.
    for (std::uint32_t& count : counts) count = (count + 1) / 2;
  }
}

std::vector<std::uint16_t> CanonicalCodes(const CodeLengths& lengths) {
  std::array<std::uint16_t, 16> count{}, next{};
  for (const std::uint8_t length : lengths) ++count[length];
  count[0] = 0;
  for (int bits = 1; bits < 16; ++bits) {
    // The first code of each length. For lengths {1, 2, 2}, length 1 starts at 0 and length 2 at
    // 2, so the codes are 0, 10 and 11, stored reversed as 0, 1 and 3.
    next[bits] = static_cast<std::uint16_t>((next[bits - 1] + count[bits - 1]) << 1);
  }
  std::vector<std::uint16_t> codes(lengths.size());
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    unsigned code = lengths[s] != 0 ? next[lengths[s]]++ : 0, reversed = 0;
    for (int bit = 0; bit < lengths[s]; ++bit, code >>= 1) reversed = reversed << 1 | (code & 1);
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
  return codes;
}

}  // namespace plant
