#include "web/single_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "numeric/bit_cast.h"
#include "web/single_powers.h"

namespace plant {
namespace {

using single::kFives;
using single::kFivesInAWord;
using single::Wide;

// 10^0 to 10^22: every one a double exactly.
constexpr std::array<double, 23> kDoubleTens = [] {
  std::array<double, 23> tens{};
  tens[0] = 1;
  for (std::size_t i = 1; i < tens.size(); ++i) tens[i] = tens[i - 1] * 10;
  return tens;
}();

// A whole number of up to 256 bits, for the comparisons of a decimal with a binary halfway point.
struct Big {
  std::array<std::uint64_t, 4> words{};  // least significant first

  static Big Of(Wide value) { return {{static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64), 0, 0}}; }
  void Multiply(std::uint64_t factor) {
    Wide carry = 0;
    for (std::uint64_t& word : words) {
      carry += static_cast<Wide>(word) * factor;
      word = static_cast<std::uint64_t>(carry);
      carry >>= 64;
    }
  }
  void MultiplyByFive(int times) {
    for (; times > 0; times -= kFivesInAWord) Multiply(static_cast<std::uint64_t>(kFives[std::min(times, kFivesInAWord)]));
  }
  void ShiftLeft(int bits) {
    for (; bits >= 64; bits -= 64) {
      for (std::size_t i = words.size() - 1; i > 0; --i) words[i] = words[i - 1];
      words[0] = 0;
    }
    if (bits == 0) return;
    for (std::size_t i = words.size() - 1; i > 0; --i) words[i] = words[i] << bits | words[i - 1] >> (64 - bits);
    words[0] <<= bits;
  }
  friend int Compare(const Big& a, const Big& b) {
    for (std::size_t i = a.words.size(); i-- > 0;) {
      if (a.words[i] != b.words[i]) return a.words[i] < b.words[i] ? -1 : 1;
    }
    return 0;
  }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether digits × 10^power is below, at or above `halfway`, a double halfway between two singles.
int CompareWithHalfway(std::uint64_t digits, int power, double halfway) {
  int twos = 0;
  const double fraction = std::frexp(halfway, &twos);
  const auto whole = static_cast<std::uint64_t>(std::ldexp(fraction, 53));  // exact: 26 bits at most
  twos -= 53;
  // digits × 2^power × 5^power against whole × 2^twos, the fives moved to the side they multiply.
  Big decimal = Big::Of(digits), binary = Big::Of(whole);
  if (power >= 0) decimal.MultiplyByFive(power);
  else binary.MultiplyByFive(-power);
  const int lower = std::min(power, twos);
  decimal.ShiftLeft(power - lower);
  binary.ShiftLeft(twos - lower);
  return Compare(decimal, binary);
}

}  // namespace

std::optional<std::from_chars_result> ReadSingle(const char* first, const char* last, float& value) {
  const char* at = first;
  const bool negative = at < last && *at == '-';
  if (negative) ++at;
  if (at < last && ((*at | 0x20) == 'i' || (*at | 0x20) == 'n')) return std::nullopt;
  // Up to 19 significant digits, and whether any digit after them is not 0.
  std::uint64_t digits = 0;
  int kept = 0, seen = 0;
  long long power = 0;
  bool more = false;
  for (bool fraction = false;; ++at) {
    if (at < last && *at == '.' && !fraction) {
      fraction = true;
      continue;
    }
    if (at == last || !IsDigit(*at)) break;
    ++seen;
    if (kept == 0 && *at == '0') {
      power -= fraction ? 1 : 0;
    } else if (kept < 19) {
      digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
      ++kept;
      power -= fraction ? 1 : 0;
    } else {
      more |= *at != '0';
      power += fraction ? 0 : 1;
    }
  }
  if (seen == 0) return std::from_chars_result{first, std::errc::invalid_argument};
  if (at < last && (*at == 'e' || *at == 'E')) {
    const char* exponent = at + 1;
    const bool below = exponent < last && *exponent == '-';
    if (exponent < last && (*exponent == '+' || *exponent == '-')) ++exponent;
    if (exponent < last && IsDigit(*exponent)) {
      long long shown = 0;
      for (; exponent < last && IsDigit(*exponent); ++exponent) shown = std::min(shown * 10 + (*exponent - '0'), 100'000'000LL);
      power += below ? -shown : shown;
      at = exponent;
    }
  }
  const std::from_chars_result read{at, std::errc{}};
  const std::from_chars_result outOfRange{at, std::errc::result_out_of_range};
  if (digits == 0) {
    value = negative ? -0.0f : 0.0f;
    return read;
  }
  const long long firstPower = power + kept - 1;
  if (firstPower > 39 || firstPower < -47) return outOfRange;  // past the largest single, or below half the least
  const auto exponent10 = static_cast<int>(power);
  // Digits and a power of ten that are both doubles exactly give the double nearest the text in
  // one operation; its single is the text's unless that double is halfway between two singles.
  constexpr int kExactTens = 22;
  if (digits < (std::uint64_t{1} << 53) && !more && exponent10 >= -kExactTens && exponent10 <= kExactTens) {
    const double ten = kDoubleTens[static_cast<std::size_t>(exponent10 < 0 ? -exponent10 : exponent10)];
    const double nearest = exponent10 < 0 ? static_cast<double>(digits) / ten : static_cast<double>(digits) * ten;
    const float single = static_cast<float>(nearest);
    const float other = std::nextafter(single, static_cast<double>(single) < nearest ? 1e38f : 0.0f);
    if (std::isfinite(single) && (static_cast<double>(single) == nearest ||
                                  (static_cast<double>(single) + static_cast<double>(other)) / 2 != nearest)) {
      value = negative ? -single : single;
      return read;
    }
  }
  // A double within a few of its own units of the text (the power of ten and the product each
  // round once, the digits past 19 weigh less still) names the single unless it falls that near
  // a halfway point between two singles, which only exact arithmetic then settles.
  const double near = static_cast<double>(digits) * std::pow(10.0, exponent10);
  const float single = static_cast<float>(near);
  if (single != 0 && std::isfinite(single)) {
    const double here = single, margin = near * 0x1p-45;
    const double above = here + (static_cast<double>(std::nextafter(single, 1e38f)) - here) / 2;
    const double below = here - (here - static_cast<double>(std::nextafter(single, 0.0f))) / 2;
    if (single != std::numeric_limits<float>::max() && above - near > margin && near - below > margin) {
      value = negative ? -single : single;
      return read;
    }
  }
  // A near guess, put right by comparing with the halfway points on either side. A text cut after
  // 19 digits lies above its digits and below the next: where a halfway point falls between them,
  // only more digits tell.
  const auto side = [&](double halfway) {
    const int at = CompareWithHalfway(digits, exponent10, halfway);
    if (!more || at >= 0) return at;
    return CompareWithHalfway(digits + 1, exponent10, halfway) <= 0 ? -1 : 2;
  };
  constexpr float kLargest = std::numeric_limits<float>::max();
  float guess = std::min(single, kLargest);
  for (;;) {
    const float up = std::nextafter(guess, std::numeric_limits<float>::infinity());
    // Past the largest single, halfway to where the next would be, 2^128.
    const double aboveHalfway = guess == kLargest ? static_cast<double>(kLargest) + std::ldexp(1.0, 103)
                                                  : (static_cast<double>(guess) + static_cast<double>(up)) / 2;
    const int overAbove = side(aboveHalfway);
    if (overAbove == 2) return std::nullopt;
    const bool evenGuess = (BitCast<std::uint32_t>(guess) & 1) == 0;
    if (overAbove > 0 || (overAbove == 0 && (more || !evenGuess))) {
      if (guess == kLargest) return outOfRange;
      guess = up;
      continue;
    }
    if (guess == 0) return outOfRange;  // the digits are not all 0, and yet below half the least single
    const float down = std::nextafter(guess, 0.0f);
    const double belowHalfway = (static_cast<double>(guess) + static_cast<double>(down)) / 2;
    const int overBelow = side(belowHalfway);
    if (overBelow == 2) return std::nullopt;
    if (overBelow < 0 || (overBelow == 0 && !more && !evenGuess)) {
      guess = down;
      continue;
    }
    break;
  }
  value = negative ? -guess : guess;
  return read;
}

}  // namespace plant
