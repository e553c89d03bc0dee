#pragma once

#include <cstdint>
#include <vector>

namespace plant {

using CodeLengths = std::vector<std::uint8_t>;
using SymbolCounts = std::vector<std::uint32_t>;

// Prefix-code lengths for symbols that come `counts` times, none longer than `longest`: an optimal
// (Huffman) code, unless that is too deep, in which case the counts are halved, so that rare
// symbols weigh more, until it is not. At least two symbols have codes, so that every code is
// complete, as inflaters want. `longest` must allow a code for every symbol.
CodeLengths LimitedLengths(SymbolCounts counts, int longest);

// The canonical codes of deflate (RFC 1951) for `lengths`, bit-reversed: deflate sends Huffman
// codes from their most significant bit, and so these go out as values from the least.
std::vector<std::uint16_t> CanonicalCodes(const CodeLengths& lengths);

}  // namespace plant
