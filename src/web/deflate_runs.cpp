#include "web/deflate_runs.h"

#include <algorithm>
#include <array>
#include <utility>

#include "web/deflate_tables.h"
#include "web/huffman_code.h"

namespace plant {
namespace {

constexpr std::size_t kLongestCopy = 258;
constexpr std::size_t kShortestCopy = 3;
constexpr std::size_t kWindow = 32768;
constexpr unsigned kEndOfBlock = 256;
constexpr int kLongestCode = 15;       // of the literal and length code, and of the distance code
constexpr int kLongestLengthCode = 7;  // of the code the code lengths are written in
// Blocks are tried a segment of tokens at a time: on the plant's pictures 1024 gave the smallest
// streams, 3% below 4096 and 7% below 16384 (where zlib, at its default memory, ends a block).
constexpr std::size_t kSegmentTokens = 1024;
// A copy from the row above costs some 10 to 15 bits more than a run (its distance's code and
// extra bits), and a run cut short for it tends to go on after it: on the plant's pictures the
// row above paid best when it reached 32 bytes further than the run, some 5% smaller than without.
constexpr std::size_t kRowAboveLead = 32;

// Bits as deflate packs them, from the least significant; Huffman codes are stored bit-reversed
// (see CanonicalCodes) so that they go out the same way.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void Put(std::uint32_t value, int bits) {
    pending_ |= std::uint64_t{value} << used_;
    for (used_ += bits; used_ >= 8; used_ -= 8, pending_ >>= 8) out_.push_back(static_cast<std::uint8_t>(pending_));
  }
  void Flush() {
    if (used_ > 0) out_.push_back(static_cast<std::uint8_t>(pending_));
    pending_ = 0;
    used_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t pending_ = 0;
  int used_ = 0;
};

// A literal byte (`distance` 0) or a copy of `value` bytes from `distance` back.
struct Token {
  std::uint16_t value;
  std::uint16_t distance;
};

unsigned LengthCode(std::size_t length) {
  return static_cast<unsigned>(std::upper_bound(std::begin(kLengthBase), std::end(kLengthBase), length) -
                               std::begin(kLengthBase) - 1);
}

unsigned DistanceCode(std::size_t distance) {
  return static_cast<unsigned>(std::upper_bound(std::begin(kDistanceBase), std::end(kDistanceBase), distance) -
                               std::begin(kDistanceBase) - 1);
}

unsigned LiteralSymbol(Token token) { return token.distance == 0 ? token.value : 257 + LengthCode(token.value); }

// How many bytes from `at` on equal those `distance` before them, up to the longest copy.
std::size_t SameAs(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t distance) {
  const std::size_t most = std::min(kLongestCopy, bytes.size() - at);
  std::size_t same = 0;
  while (same < most && bytes[at + same] == bytes[at + same - distance]) ++same;
  return same;
}

// The bytes as literals and copies, greedily: at each byte the run from the byte before, or the
// stretch equal to the row above where that is well longer.
std::vector<Token> Tokens(std::span<const std::uint8_t> bytes, std::size_t rowLength) {
  const bool rows = rowLength > 1 && rowLength <= kWindow;
  std::vector<Token> tokens;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t run = at >= 1 ? SameAs(bytes, at, 1) : 0;
    const std::size_t up = rows && at >= rowLength ? SameAs(bytes, at, rowLength) : 0;
    const bool above = up > run + kRowAboveLead;
    const std::size_t length = above ? up : run;
    if (length < kShortestCopy) {
      tokens.push_back({bytes[at++], 0});
      continue;
    }
    tokens.push_back({static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(above ? rowLength : 1)});
    at += length;
  }
  return tokens;
}

// How often each literal and length symbol, and each distance symbol, comes in some tokens.
struct Histogram {
  SymbolCounts literals = SymbolCounts(286);
  SymbolCounts distances = SymbolCounts(30);

  explicit Histogram(std::span<const Token> tokens) {
    for (const Token token : tokens) {
      ++literals[LiteralSymbol(token)];
      if (token.distance != 0) ++distances[DistanceCode(token.distance)];
    }
  }
  Histogram operator+(const Histogram& other) const {
    Histogram sum = *this;
    for (std::size_t s = 0; s < literals.size(); ++s) sum.literals[s] += other.literals[s];
    for (std::size_t s = 0; s < distances.size(); ++s) sum.distances[s] += other.distances[s];
    return sum;
  }
};

// One code-length symbol of a dynamic block's header: a length, or a repeat (16, 17, 18) with its count.
struct LengthSymbol {
  std::uint8_t symbol;
  std::uint8_t extra;
};
constexpr int kRepeatExtraBits[3] = {2, 3, 7};

// The code lengths as a dynamic block's header gives them, long repeats shortened.
std::vector<LengthSymbol> RepeatedLengths(const CodeLengths& lengths) {
  std::vector<LengthSymbol> symbols;
  int previous = -1;
  for (std::size_t at = 0; at < lengths.size();) {
    const std::uint8_t length = lengths[at];
    std::size_t run = 1;
    while (at + run < lengths.size() && lengths[at + run] == length) ++run;
    if (length == 0 && run >= 11) {
      run = std::min<std::size_t>(run, 138);
      symbols.push_back({18, static_cast<std::uint8_t>(run - 11)});
    } else if (length == 0 && run >= 3) {
      symbols.push_back({17, static_cast<std::uint8_t>(run - 3)});
    } else if (length == previous && run >= 3) {
      run = std::min<std::size_t>(run, 6);
      symbols.push_back({16, static_cast<std::uint8_t>(run - 3)});
    } else {
      run = 1;
      symbols.push_back({length, 0});
    }
    previous = length;
    at += run;
  }
  return symbols;
}

// A block's codes and what its header says of them; `bits` is what the block costs, less the
// extra bits of lengths and distances, which are the same in any code.
struct BlockCode {
  bool dynamic = false;
  CodeLengths literals, distances, lengthCode;
  std::vector<LengthSymbol> header;
  std::size_t headerLengths = 0;  // how many of the code-length code's lengths the header gives
  std::size_t bits = 3;
};

std::size_t CodedBits(const SymbolCounts& counts, const CodeLengths& lengths) {
  std::size_t bits = 0;
  for (std::size_t s = 0; s < counts.size(); ++s) bits += std::size_t{counts[s]} * lengths[s];
  return bits;
}

BlockCode FixedCode(const Histogram& histogram) {
  BlockCode code;
  code.literals.assign(288, 8);
  std::fill(code.literals.begin() + 144, code.literals.begin() + 256, 9);
  std::fill(code.literals.begin() + 256, code.literals.begin() + 280, 7);
  code.distances.assign(30, 5);
  code.bits += CodedBits(histogram.literals, code.literals) + CodedBits(histogram.distances, code.distances);
  return code;
}

BlockCode DynamicCode(const Histogram& histogram) {
  BlockCode code;
  code.dynamic = true;
  code.literals = LimitedLengths(histogram.literals, kLongestCode);
  code.distances = LimitedLengths(histogram.distances, kLongestCode);
  code.bits += CodedBits(histogram.literals, code.literals) + CodedBits(histogram.distances, code.distances);
  // The header leaves out the codes past the last used one, and gives both codes' lengths in one sequence.
  while (code.literals.size() > 257 && code.literals.back() == 0) code.literals.pop_back();
  while (code.distances.size() > 1 && code.distances.back() == 0) code.distances.pop_back();
  CodeLengths both = code.literals;
  both.insert(both.end(), code.distances.begin(), code.distances.end());
  code.header = RepeatedLengths(both);
  SymbolCounts counts(19);
  for (const LengthSymbol symbol : code.header) ++counts[symbol.symbol];
  code.lengthCode = LimitedLengths(counts, kLongestLengthCode);
  code.headerLengths = 19;
  while (code.headerLengths > 4 && code.lengthCode[kCodeLengthOrder[code.headerLengths - 1]] == 0) --code.headerLengths;
  code.bits += 14 + 3 * code.headerLengths + CodedBits(counts, code.lengthCode);
  for (const LengthSymbol symbol : code.header) {
    code.bits += symbol.symbol < 16 ? 0 : kRepeatExtraBits[symbol.symbol - 16];
  }
  return code;
}

// The cheaper of the fixed and a dynamic code for a block of these counts, and its end.
BlockCode BestCode(Histogram histogram) {
  histogram.literals[kEndOfBlock] = 1;
  BlockCode dynamic = DynamicCode(histogram), fixed = FixedCode(histogram);
  return dynamic.bits < fixed.bits ? std::move(dynamic) : std::move(fixed);
}

void WriteHeader(BitWriter& bits, const BlockCode& code) {
  bits.Put(static_cast<std::uint32_t>(code.literals.size() - 257), 5);
  bits.Put(static_cast<std::uint32_t>(code.distances.size() - 1), 5);
  bits.Put(static_cast<std::uint32_t>(code.headerLengths - 4), 4);
  for (std::size_t i = 0; i < code.headerLengths; ++i) bits.Put(code.lengthCode[kCodeLengthOrder[i]], 3);
  const std::vector<std::uint16_t> codes = CanonicalCodes(code.lengthCode);
  for (const LengthSymbol symbol : code.header) {
    bits.Put(codes[symbol.symbol], code.lengthCode[symbol.symbol]);
    if (symbol.symbol >= 16) bits.Put(symbol.extra, kRepeatExtraBits[symbol.symbol - 16]);
  }
}

void WriteBlock(BitWriter& bits, const BlockCode& code, std::span<const Token> tokens, bool last) {
  bits.Put(last ? 1 : 0, 1);
  bits.Put(code.dynamic ? 2 : 1, 2);
  if (code.dynamic) WriteHeader(bits, code);
  const std::vector<std::uint16_t> literals = CanonicalCodes(code.literals), distances = CanonicalCodes(code.distances);
  for (const Token token : tokens) {
    const unsigned symbol = LiteralSymbol(token);
    bits.Put(literals[symbol], code.literals[symbol]);
    if (token.distance == 0) continue;
    bits.Put(token.value - kLengthBase[symbol - 257], kLengthExtraBits[symbol - 257]);
    const unsigned distance = DistanceCode(token.distance);
    bits.Put(distances[distance], code.distances[distance]);
    bits.Put(token.distance - kDistanceBase[distance], kDistanceExtraBits[distance]);
  }
  bits.Put(literals[kEndOfBlock], code.literals[kEndOfBlock]);
}

}  // namespace

std::uint32_t Adler32(std::span<const std::uint8_t> bytes) {
  std::uint32_t a = 1, b = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    // 5552 bytes is the most that cannot overflow the sums before they are reduced.
    const std::size_t end = std::min(bytes.size(), i + 5552);
    for (; i < end; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return b << 16 | a;
}

std::vector<std::uint8_t> DeflateRuns(std::span<const std::uint8_t> bytes, std::size_t rowLength) {
  std::vector<std::uint8_t> out = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary, fastest
  BitWriter bits(out);
  const std::vector<Token> tokens = Tokens(bytes, rowLength);
  const std::span<const Token> all(tokens);
  // A segment joins the block before it when one code for both costs no more than a code each.
  std::size_t start = 0;
  Histogram block(all.first(std::min(kSegmentTokens, all.size())));
  BlockCode code = BestCode(block);
  for (std::size_t segment = kSegmentTokens; segment < all.size(); segment += kSegmentTokens) {
    const Histogram next(all.subspan(segment, std::min(kSegmentTokens, all.size() - segment)));
    const Histogram joined = block + next;
    BlockCode joinedCode = BestCode(joined), nextCode = BestCode(next);
    if (joinedCode.bits <= code.bits + nextCode.bits) {
      block = joined;
      code = std::move(joinedCode);
      continue;
    }
    WriteBlock(bits, code, all.subspan(start, segment - start), false);
    start = segment;
    block = next;
    code = std::move(nextCode);
  }
  WriteBlock(bits, code, all.subspan(start), true);
  bits.Flush();
  const std::uint32_t adler = Adler32(bytes);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(adler >> shift));
  return out;
}

}  // namespace plant
