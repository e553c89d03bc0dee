/*
 * Checks that the portable number text writes and reads numbers exactly as std::to_chars and
 * std::from_chars do. Values are built from bit patterns chosen to reach the awkward cases, then
 * written by both into equal buffers and compared as strings. Reading compares the error code, how
 * far each read, the value, its sign and whether it is NaN.
 */
#include "numeric/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace plant {
namespace {

// The portable number text stands in for the standard library's where libc++ 13 has none (the
// page's build); here it must give exactly what the standard library gives.

template <class Number>
std::string Standard(Number value) {
  // Even the longest shortest text, such as "-2.2250738585072014e-308", fits with room to spare.
  char text[64];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

template <class Number>
std::string Portable(Number value) {
  char text[64];
  return {text, portable::ShortestText(text, text + sizeof text, value).ptr};
}

template <class Number, class Bits>
void ExpectSameTextForBits(const std::vector<Bits>& patterns) {
  for (const Bits bits : patterns) {
    const Number value = std::bit_cast<Number>(bits);
    // The failing pattern is printed in hex so the exact value can be rebuilt with bit_cast.
    ASSERT_EQ(Portable(value), Standard(value)) << "bits " << std::hex << bits;
  }
}

TEST(FloatTextTest, ShortestTextEqualsTheStandardLibrarysForDoubles) {
  std::vector<std::uint64_t> patterns;
  // Exponent fields 0 to 2046, with mantissa 0 and 1, give zero, the smallest subnormal, each
  // power of two and the value just above it. For example, field 1023 gives 1.0 and
  // 1.0000000000000002.
  for (int exponent = 0; exponent < 2047; ++exponent) {  // every power of two: the uneven gaps
    patterns.push_back(std::uint64_t(exponent) << 52);
    patterns.push_back(std::uint64_t(exponent) << 52 | 1);
  }
  std::mt19937_64 random(20240601);
  // The mask clears the exponent field and sets it to 0..2045, so no pattern is an infinity or
  // NaN. The fixed seed repeats the same patterns on every run.
  for (int i = 0; i < 20000; ++i) patterns.push_back((random() & ~(std::uint64_t{0x7FF} << 52)) | (random() % 2046) << 52);
  for (const double value : {0.0, -0.0, 1.0, 1e5, 1e-4, 100000.0, 43200.25, 5e-324, 1.7976931348623157e308,
                             2.2250738585072014e-308, 0.1, 123456789012345680.0, 1e22, 1e21, 9007199254740993.0}) {
    patterns.push_back(std::bit_cast<std::uint64_t>(value));
  }
  ExpectSameTextForBits<double>(patterns);
}

TEST(FloatTextTest, ShortestTextEqualsTheStandardLibrarysForSingles) {
  std::vector<std::uint32_t> patterns;
  // Field 255, all ones, is left out because it holds only infinities and NaNs.
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    patterns.push_back(exponent << 23);
    patterns.push_back(exponent << 23 | 1);
  }
  std::mt19937 random(20240602);
  for (int i = 0; i < 20000; ++i) patterns.push_back((random() & ~(0xFFu << 23)) | (random() % 254) << 23);
  for (const float value : {43200.25f, 86399.99f, 0.001f, 1e-45f, 3.4028235e38f, 12345.678f, 16777217.0f}) {
    patterns.push_back(std::bit_cast<std::uint32_t>(value));
  }
  ExpectSameTextForBits<float>(patterns);
}

TEST(FloatTextTest, WholeNumbersAreWrittenOutAsTheStandardLibraryWritesThem) {
  for (const double whole : {1.0, 3.0, 100000.0, 9007199254740993.0, 123456789012345680.0, 1e22, 1e23,
                             1.7976931348623157e308}) {
    // The fixed form of the largest double has 309 digits.
    char standard[400], portable[400];
    const char* a = std::to_chars(standard, standard + sizeof standard, whole, std::chars_format::fixed).ptr;
    const char* b = portable::WholeNumberText(portable, portable + sizeof portable, whole).ptr;
    EXPECT_EQ(std::string_view(portable, static_cast<std::size_t>(b - portable)),
              std::string_view(standard, static_cast<std::size_t>(a - standard)));
  }
}

template <class Number>
void ExpectSameReading(std::string_view text) {
  Number standard = 7, portable = 7;  // unchanged where nothing is read
  const auto a = std::from_chars(text.data(), text.data() + text.size(), standard);
  const auto b = portable::ReadNumber(text.data(), text.data() + text.size(), portable);
  EXPECT_EQ(a.ec, b.ec) << text;
  EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
  // NaN never equals itself, so its NaN-ness is checked apart from its value. The sign is checked
  // for every value because -0 == 0.
  if (!std::isnan(standard)) {
    EXPECT_EQ(standard, portable) << text;
  }
  EXPECT_EQ(std::signbit(standard), std::signbit(portable)) << text;
  EXPECT_EQ(std::isnan(standard), std::isnan(portable)) << text;
}

TEST(FloatTextTest, ReadsAsTheStandardLibraryReads) {
  // Some texts are only partly a number, such as "1e", "0x10" and "12abc". Others are refused or
  // out of range, such as " 1", "+1", "1e309" and "1e-400". For these, where reading stops and the
  // error code matter as much as the value.
  for (const char* text :
       {"0", "-0", "43200.25", "86399.99", "86399.999", "1e5", "1E+05", "1e-45", "1e-46", "1e-50", "1e39", "3.4028236e38",
        "1e-310", "1e-400", "1e309", "1.7976931348623159e308", "4.9e-324", "2.4e-324", "inf", "-Infinity", "nan",
        "-nan(abc_1)", "nan(", "1e", "1e+", "5.", ".5", ".", "-", "+1", " 1", "0x10", "12abc", "00012.500",
        "0.30000000000000004", "2.2250738585072011e-308", "123456789012345678901234567890"}) {
    ExpectSameReading<double>(text);
    ExpectSameReading<float>(text);
  }
}

}  // namespace
}  // namespace plant
