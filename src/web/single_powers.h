#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "numeric/bit_cast.h"

// What the page's writing and reading of singles share: powers of five, and a single's bits.
namespace plant::single {

using Wide = unsigned __int128;

// 5^k up to 5^55, the most a single's digits need.
inline constexpr std::array<Wide, 56> kFives = [] {
  std::array<Wide, 56> fives{};
  fives[0] = 1;
  for (std::size_t i = 1; i < fives.size(); ++i) fives[i] = fives[i - 1] * 5;
  return fives;
}();
inline constexpr int kFivesInAWord = 27;  // 5^27 < 2^63

// A positive finite single as whole × 2^exponent.
struct Binary {
  std::uint32_t whole;
  int exponent;
};

inline Binary BinaryOf(float value) {
  const auto bits = BitCast<std::uint32_t>(value);
  const std::uint32_t fraction = bits & 0x7FFFFF, biased = bits >> 23 & 0xFF;
  if (biased == 0) return {fraction, -149};
  return {fraction | 0x800000, static_cast<int>(biased) - 150};
}

}  // namespace plant::single
