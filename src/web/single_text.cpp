#include "web/single_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "web/single_powers.h"

namespace plant {
namespace {

using single::Binary;
using single::BinaryOf;
using single::kFives;
using single::kFivesInAWord;
using single::Wide;

constexpr std::array<std::uint64_t, 20> kTens = [] {
  std::array<std::uint64_t, 20> tens{};
  tens[0] = 1;
  for (std::size_t i = 1; i < tens.size(); ++i) tens[i] = tens[i - 1] * 10;
  return tens;
}();

// floor(whole × 2^exponent / 10^power), and whether nothing was dropped. The caller keeps the
// result below 10^13.
struct Floor {
  std::uint64_t value;
  bool exact;
};

Floor ScaledFloor(std::uint64_t whole, int exponent, int power) {
  if (power >= 0) {
    const Wide five = kFives[static_cast<std::size_t>(power)];
    if (exponent >= power) {
      const Wide scaled = static_cast<Wide>(whole) << (exponent - power);
      return {static_cast<std::uint64_t>(scaled / five), scaled % five == 0};
    }
    const int down = power - exponent;  // floor(floor(x / a) / b) is floor(x / ab)
    const std::uint64_t halved = down >= 64 ? 0 : whole >> down;
    const bool dropped = down >= 64 ? whole != 0 : (whole & ((std::uint64_t{1} << down) - 1)) != 0;
    return {static_cast<std::uint64_t>(halved / five), !dropped && halved % five == 0};
  }
  const int fives = -power, shift = exponent + fives;
  if (fives <= 13 && shift <= 0) {  // whole × 5^13 < 2^64: a clock reading's, in the machine's own words
    const std::uint64_t scaled = whole * static_cast<std::uint64_t>(kFives[static_cast<std::size_t>(fives)]);
    const int down = -shift;
    if (down >= 64) return {0, scaled == 0};
    return {scaled >> down, (scaled & ((std::uint64_t{1} << down) - 1)) == 0};
  }
  if (fives <= 43) {  // whole × 5^43 < 2^128
    const Wide scaled = static_cast<Wide>(whole) * kFives[static_cast<std::size_t>(fives)];
    if (shift >= 0) return {static_cast<std::uint64_t>(scaled << shift), true};
    const int down = -shift;
    if (down >= 128) return {0, scaled == 0};
    return {static_cast<std::uint64_t>(scaled >> down), (scaled & ((static_cast<Wide>(1) << down) - 1)) == 0};
  }
  // The smallest singles: whole × 5^fives takes three words, and shift is far below zero.
  const Wide part = static_cast<Wide>(whole) * kFives[static_cast<std::size_t>(fives - kFivesInAWord)];
  const auto factor = static_cast<std::uint64_t>(kFives[kFivesInAWord]);
  const Wide low = static_cast<Wide>(static_cast<std::uint64_t>(part)) * factor;
  const Wide high = static_cast<Wide>(static_cast<std::uint64_t>(part >> 64)) * factor + (low >> 64);
  const auto word0 = static_cast<std::uint64_t>(low);
  const auto word1 = static_cast<std::uint64_t>(high), word2 = static_cast<std::uint64_t>(high >> 64);
  const int down = -shift;
  if (down >= 64) {
    const Wide top = static_cast<Wide>(word2) << 64 | word1;
    const int rest = down - 64;
    return {static_cast<std::uint64_t>(top >> rest), word0 == 0 && (top & ((static_cast<Wide>(1) << rest) - 1)) == 0};
  }
  const Wide bottom = static_cast<Wide>(word1) << 64 | word0;
  return {static_cast<std::uint64_t>(bottom >> down), (word0 & ((std::uint64_t{1} << down) - 1)) == 0};
}

// The shortest decimal digits × 10^power inside the interval that reads back as the value (its
// ends in it when the value's binary digits are even, as a halfway text reads to the even
// single), and of those the nearest to it; of two as near, the even one.
struct Decimal {
  std::uint64_t digits;
  int power;
};

Decimal ShortestDecimal(float value) {
  const Binary binary = BinaryOf(value);
  // In quarters of the last binary digit: the value, and halfway to each neighbour (nearer below at
  // a power of two, where the singles below are twice as dense).
  const std::uint64_t centre = std::uint64_t{binary.whole} * 4;
  const bool denserBelow = binary.whole == 0x800000 && binary.exponent > -149;
  const std::uint64_t above = centre + 2, below = centre - (denserBelow ? 1 : 2);
  const int exponent = binary.exponent - 2;
  const bool endsIncluded = binary.whole % 2 == 0;
  // The power of ten of the value's first digit, or one less; from there a power 10 lower keeps
  // every digit the shortest text can need, and the values below 10^13.
  const int twos = binary.exponent + std::bit_width(binary.whole) - 1;
  const int least = static_cast<int>(std::floor(twos * 0.30102999566398119521)) - 10;
  const Floor nearest = ScaledFloor(centre, exponent, least);
  const Floor top = ScaledFloor(above, exponent, least), bottom = ScaledFloor(below, exponent, least);
  for (int drop = 13; drop > 0; --drop) {
    const std::uint64_t unit = kTens[static_cast<std::size_t>(drop)];
    std::uint64_t highest = top.value / unit, lowest = bottom.value / unit;
    if (top.exact && top.value % unit == 0 && !endsIncluded) {
      if (highest == 0) continue;
      --highest;
    }
    if (!(bottom.exact && bottom.value % unit == 0) || !endsIncluded) ++lowest;
    if (lowest > highest) continue;
    // Halfway between two, the even one, as std::to_chars chooses.
    const std::uint64_t under = nearest.value / unit, part = nearest.value % unit;
    const bool halfway = part == unit / 2 && nearest.exact;
    const std::uint64_t rounded = under + (part > unit / 2 || (part == unit / 2 && (!halfway || under % 2 == 1)) ? 1 : 0);
    Decimal decimal{std::clamp(rounded, lowest, highest), least + drop};
    while (decimal.digits % 10 == 0) decimal.digits /= 10, ++decimal.power;
    return decimal;
  }
  return {nearest.value, least};  // never: the ninth digit always reads back
}

std::size_t Put(char* at, std::uint64_t number) {
  char digits[20];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  std::reverse_copy(digits, digits + count, at);
  return count;
}

// Fixed or scientific notation, whichever is shorter; fixed on a tie. A whole number in fixed
// notation is written exactly: past 2^24 its shortest digits padded with zeros would name another.
std::size_t Notation(char* out, float magnitude) {
  const Decimal decimal = ShortestDecimal(magnitude);
  char digits[20];
  const int count = static_cast<int>(Put(digits, decimal.digits));
  const int first = decimal.power + count - 1;  // the power of ten of the first digit
  const int shownExponent = first < 0 ? -first : first;
  const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + (shownExponent < 10 ? 2 : shownExponent < 100 ? 2 : 3);
  const int fixedLength = first < 0 ? 1 + -first + count : count <= first + 1 ? first + 1 : count + 1;
  char* at = out;
  if (fixedLength > scientificLength) {
    *at++ = digits[0];
    if (count > 1) {
      *at++ = '.';
      at = std::copy(digits + 1, digits + count, at);
    }
    *at++ = 'e';
    *at++ = first < 0 ? '-' : '+';
    if (shownExponent < 10) *at++ = '0';
    return static_cast<std::size_t>(at - out) + Put(at, static_cast<std::uint64_t>(shownExponent));
  }
  if (first < 0) {
    *at++ = '0';
    *at++ = '.';
    at = std::fill_n(at, -first - 1, '0');
    return static_cast<std::size_t>(std::copy(digits, digits + count, at) - out);
  }
  if (count <= first + 1) {
    const Binary binary = BinaryOf(magnitude);
    if (binary.exponent <= 0) {
      at = std::copy(digits, digits + count, at);
      return static_cast<std::size_t>(std::fill_n(at, first + 1 - count, '0') - out);
    }
    Wide whole = static_cast<Wide>(binary.whole) << binary.exponent;  // below 2^128
    char exact[40];
    std::size_t length = 0;
    do {
      exact[length++] = static_cast<char>('0' + static_cast<int>(whole % 10));
      whole /= 10;
    } while (whole != 0);
    return static_cast<std::size_t>(std::reverse_copy(exact, exact + length, at) - out);
  }
  at = std::copy(digits, digits + first + 1, at);
  *at++ = '.';
  return static_cast<std::size_t>(std::copy(digits + first + 1, digits + count, at) - out);
}

}  // namespace

std::to_chars_result SingleText(char* first, char* last, float value) {
  char text[64];
  std::size_t length = 0;
  if (std::signbit(value)) text[length++] = '-';
  const float magnitude = std::fabs(value);
  const char* word = std::isnan(value) ? "nan" : std::isinf(value) ? "inf" : magnitude == 0 ? "0" : nullptr;
  if (word != nullptr) {
    std::memcpy(text + length, word, std::strlen(word));
    length += std::strlen(word);
  } else {
    length += Notation(text + length, magnitude);
  }
  if (length > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, text, length);
  return {first + length, std::errc{}};
}

}  // namespace plant
