/*
 * Decompresses a zlib stream in memory. InflateZlib checks the two-byte header, then reads deflate
 * blocks through one BitReader until the block marked last. Each block goes to the stored,
 * fixed-code or dynamic-code reader, and all of them append to one size-capped Output. A broken
 * rule throws Damaged and a byte past the cap throws TooLarge; InflateZlib turns either into an
 * outcome with no bytes.
 */
#include "web/inflate.h"

#include <array>

#include "web/deflate_runs.h"
#include "web/deflate_tables.h"

namespace plant {
namespace {

struct Damaged {};
struct TooLarge {};


// Bits are taken least significant first within each byte, the order deflate packs them in.
class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  unsigned Bits(int count) {
    unsigned value = 0;
    for (int i = 0; i < count; ++i) value |= Bit() << i;
    return value;
  }
  unsigned Bit() {
    if (at_ >= bytes_.size()) throw Damaged{};
    const unsigned bit = (bytes_[at_] >> used_) & 1u;
    if (++used_ == 8) used_ = 0, ++at_;
    return bit;
  }
  // Drops the rest of a partly read byte; Byte reads whole bytes and is used only after this.
  void ToByte() {
    if (used_ != 0) used_ = 0, ++at_;
  }
  std::uint8_t Byte() {
    if (at_ >= bytes_.size()) throw Damaged{};
    return bytes_[at_++];
  }
  std::size_t at() const { return at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  int used_ = 0;
};

// A canonical Huffman code from its code lengths, decoded a bit at a time. As zlib: more codes
// than the lengths allow is no code; fewer is refused too, except for a literal or distance code
// of one symbol (or none), whose missing codes are refused only when met.
class Huffman {
 public:
  enum class Kind { kCodeLengths, kLiteralsOrDistances };
  Huffman(const std::uint8_t* lengths, std::size_t count, Kind kind) {
    for (std::size_t i = 0; i < count; ++i) ++counts_[lengths[i]];
    counts_[0] = 0;
    int left = 1, longest = 0;  // codes still free at each length
    for (int length = 1; length <= 15; ++length) {
      // Each length doubles the codes still free and takes its own: lengths {1, 2, 2} leave 1 and
      // then 0, a complete code.
      left = left * 2 - counts_[length];
      if (left < 0) throw Damaged{};
      if (counts_[length] != 0) longest = length;
    }
    // An incomplete code is refused unless nothing is coded, or a literal or distance code has a
    // single symbol of length 1.
    if (left > 0 && longest != 0 && (kind == Kind::kCodeLengths || longest != 1)) throw Damaged{};
    std::array<std::uint16_t, 16> offsets{};
    // symbols_ lists symbols by length, and by symbol number within a length, in the order
    // canonical codes are assigned.
    for (int length = 1; length < 15; ++length) offsets[length + 1] = offsets[length] + counts_[length];
    for (std::size_t i = 0; i < count; ++i) {
      if (lengths[i] != 0) symbols_[offsets[lengths[i]]++] = static_cast<std::uint16_t>(i);
    }
  }
  // Builds the code most significant bit first and tests it against each length's first code. For
  // lengths {1, 2, 2}, bits 1 then 0 miss at length 1, then give code 2, the first code of length
  // 2, and so the second symbol.
  unsigned Decode(BitReader& bits) const {
    int code = 0, first = 0, index = 0;
    for (int length = 1; length <= 15; ++length) {
      code |= static_cast<int>(bits.Bit());
      const int count = counts_[length];
      if (code - first < count) return symbols_[index + code - first];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    throw Damaged{};
  }

 private:
  std::array<std::uint16_t, 16> counts_{};
  std::array<std::uint16_t, 288> symbols_{};
};

class Output {
 public:
  explicit Output(std::size_t most) : most_(most) {}
  void Put(std::uint8_t byte) {
    // Refused before the byte that would pass most_, so the output never exceeds it.
    if (bytes.size() == most_) throw TooLarge{};
    bytes.push_back(byte);
  }
  void CopyBack(std::size_t distance, std::size_t length) {
    if (distance > bytes.size()) throw Damaged{};
    // One byte at a time, so a copy may read what it has just written: distance 1 with length 4
    // repeats the last byte four times.
    for (std::size_t i = 0; i < length; ++i) Put(bytes[bytes.size() - distance]);
  }
  std::vector<std::uint8_t> bytes;

 private:
  std::size_t most_;
};

void Stored(BitReader& bits, Output& out) {
  bits.ToByte();
  const auto word = [&] {
    const unsigned low = bits.Byte();
    return low | static_cast<unsigned>(bits.Byte()) << 8;
  };
  const unsigned length = word();
  const unsigned complement = word();
  if ((length ^ 0xFFFFu) != complement) throw Damaged{};
  for (unsigned i = 0; i < length; ++i) out.Put(bits.Byte());
}

void Codes(BitReader& bits, Output& out, const Huffman& literals, const Huffman& distances) {
  for (;;) {
    const unsigned symbol = literals.Decode(bits);
    if (symbol < 256) {
      out.Put(static_cast<std::uint8_t>(symbol));
    } else if (symbol == 256) {
      return;
    } else {
      const unsigned code = symbol - 257;
      // Codes 286 and 287 can be decoded from the fixed code but stand for no length; distances 30
      // and 31 below likewise.
      if (code >= 29) throw Damaged{};
      const std::size_t length = kLengthBase[code] + bits.Bits(kLengthExtraBits[code]);
      const unsigned distanceCode = distances.Decode(bits);
      if (distanceCode >= 30) throw Damaged{};
      out.CopyBack(kDistanceBase[distanceCode] + bits.Bits(kDistanceExtraBits[distanceCode]), length);
    }
  }
}

// Whole codes, as the format defines them: literals 286 and 287 and distances 30 and 31 have codes
// that no stream may use.
void FixedCodes(BitReader& bits, Output& out) {
  std::uint8_t lengths[288 + 32];
  for (int i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
  for (int i = 0; i < 32; ++i) lengths[288 + i] = 5;
  Codes(bits, out, Huffman(lengths, 288, Huffman::Kind::kLiteralsOrDistances),
        Huffman(lengths + 288, 32, Huffman::Kind::kLiteralsOrDistances));
}

void DynamicCodes(BitReader& bits, Output& out) {
  // The counts of literal lengths, distance lengths and code-length lengths, each stored less its
  // minimum of 257, 1 or 4.
  const unsigned literalCount = bits.Bits(5) + 257, distanceCount = bits.Bits(5) + 1, lengthCount = bits.Bits(4) + 4;
  if (literalCount > 286 || distanceCount > 30) throw Damaged{};
  std::uint8_t codeLengths[19] = {};
  // Code-length lengths arrive in kCodeLengthOrder; those not sent stay 0.
  for (unsigned i = 0; i < lengthCount; ++i) codeLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(bits.Bits(3));
  const Huffman lengthCode(codeLengths, 19, Huffman::Kind::kCodeLengths);
  std::uint8_t lengths[286 + 30] = {};
  // Literal and distance lengths are read as one run, so a repeat may cross from one into the
  // other.
  for (unsigned n = 0; n < literalCount + distanceCount;) {
    const unsigned symbol = lengthCode.Decode(bits);
    if (symbol < 16) {
      lengths[n++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    // 16 repeats the previous length 3 to 6 times, so it needs one before it; 17 gives 3 to 10
    // zeros and 18 gives 11 to 138.
    if (symbol == 16 && n == 0) throw Damaged{};
    const std::uint8_t repeated = symbol == 16 ? lengths[n - 1] : 0;
    const unsigned times = symbol == 16 ? 3 + bits.Bits(2) : symbol == 17 ? 3 + bits.Bits(3) : 11 + bits.Bits(7);
    if (n + times > literalCount + distanceCount) throw Damaged{};
    for (unsigned k = 0; k < times; ++k) lengths[n++] = repeated;
  }
  if (lengths[256] == 0) throw Damaged{};  // no end of block
  Codes(bits, out, Huffman(lengths, literalCount, Huffman::Kind::kLiteralsOrDistances),
        Huffman(lengths + literalCount, distanceCount, Huffman::Kind::kLiteralsOrDistances));
}

}  // namespace

Inflated InflateZlib(std::span<const std::uint8_t> stream, std::size_t mostBytes) {
  try {
    // Two header bytes and four of checksum need six at least.
    if (stream.size() < 6) throw Damaged{};
    const unsigned method = stream[0], flags = stream[1];
    // Deflate only, a window of at most 32 KiB, a header that is a multiple of 31 as a 16-bit
    // number, and no preset dictionary.
    if ((method & 0x0F) != 8 || (method >> 4) > 7 || (method << 8 | flags) % 31 != 0 || (flags & 0x20) != 0) {
      throw Damaged{};
    }
    BitReader bits(stream.subspan(2));
    Output out(mostBytes);
    for (bool last = false; !last;) {
      last = bits.Bit() != 0;
      switch (bits.Bits(2)) {
        case 0: Stored(bits, out); break;
        case 1: FixedCodes(bits, out); break;
        case 2: DynamicCodes(bits, out); break;
        default: throw Damaged{};
      }
    }
    // The Adler-32 starts on a byte boundary and is stored most significant byte first.
    bits.ToByte();
    std::uint32_t adler = 0;
    for (int i = 0; i < 4; ++i) adler = adler << 8 | bits.Byte();
    if (adler != Adler32(out.bytes)) throw Damaged{};
    if (bits.at() != stream.size() - 2) throw Damaged{};  // bytes after the stream's end
    return {InflateOutcome::kInflated, std::move(out.bytes)};
  } catch (const Damaged&) {
    return {InflateOutcome::kDamaged, {}};
  } catch (const TooLarge&) {
    return {InflateOutcome::kTooLarge, {}};
  }
}

}  // namespace plant
