#include "web/deflate_runs.h"

#include <algorithm>

namespace plant {
namespace {

constexpr std::size_t kLongestCopy = 258;
constexpr std::size_t kShortestCopy = 3;

// Length codes 257 to 285: the shortest length each stands for, and its extra bits.
constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtraBits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// Bits as deflate packs them: values from the least significant bit, Huffman codes from the most.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void Value(std::uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) Bit((value >> i) & 1u);
  }
  void Code(std::uint32_t code, int bits) {
    for (int i = bits - 1; i >= 0; --i) Bit((code >> i) & 1u);
  }
  void Flush() {
    if (used_ != 0) out_.push_back(current_);
    current_ = 0;
    used_ = 0;
  }

 private:
  void Bit(std::uint32_t bit) {
    current_ = static_cast<std::uint8_t>(current_ | bit << used_);
    if (++used_ == 8) Flush();
  }
  std::vector<std::uint8_t>& out_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

// A literal or length symbol in the fixed code.
void Symbol(BitWriter& bits, unsigned symbol) {
  if (symbol < 144) return bits.Code(0x30 + symbol, 8);
  if (symbol < 256) return bits.Code(0x190 + symbol - 144, 9);
  if (symbol < 280) return bits.Code(symbol - 256, 7);
  bits.Code(0xC0 + symbol - 280, 8);
}

// A copy of `length` bytes from one byte back.
void Copy(BitWriter& bits, std::size_t length) {
  const auto code = static_cast<std::size_t>(std::upper_bound(std::begin(kLengthBase), std::end(kLengthBase), length) -
                                             std::begin(kLengthBase) - 1);
  Symbol(bits, static_cast<unsigned>(257 + code));
  bits.Value(static_cast<std::uint32_t>(length - kLengthBase[code]), kLengthExtraBits[code]);
  bits.Code(0, 5);  // distance 1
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

std::vector<std::uint8_t> DeflateRuns(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary, fastest
  BitWriter bits(out);
  bits.Value(1, 1);  // the final block
  bits.Value(1, 2);  // fixed codes
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t run = 0;
    if (i > 0) {
      while (run < kLongestCopy && i + run < bytes.size() && bytes[i + run] == bytes[i - 1]) ++run;
    }
    if (run >= kShortestCopy) {
      Copy(bits, run);
      i += run;
    } else {
      Symbol(bits, bytes[i++]);
    }
  }
  Symbol(bits, 256);  // end of block
  bits.Flush();
  const std::uint32_t adler = Adler32(bytes);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(adler >> shift));
  return out;
}

}  // namespace plant
