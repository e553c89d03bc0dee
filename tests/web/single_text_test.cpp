// The page writes and reads clock readings by its own integer arithmetic, since its standard
// library has no std::to_chars or std::from_chars for singles. Here, natively, it is held to
// libstdc++'s, which are exact: a sample of every float's bit patterns, and texts at and beside
// the halfway points between neighbouring floats, where rounding is hardest.

#include "web/single_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace plant {
namespace {

std::string LibraryText(float value) {
  char buffer[64];
  return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

std::string PageText(float value) {
  char buffer[64];
  return {buffer, SingleText(buffer, buffer + sizeof buffer, value).ptr};
}

// The bits the page reads the text as, or a mark that it left the text to the C library.
std::uint64_t PageReading(const std::string& text) {
  float value = 0;
  const auto read = ReadSingle(text.data(), text.data() + text.size(), value);
  if (!read) return ~std::uint64_t{0};
  EXPECT_EQ(read->ptr, text.data() + text.size()) << text;
  return std::bit_cast<std::uint32_t>(value);
}

std::uint64_t LibraryReading(const std::string& text) {
  float value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return std::bit_cast<std::uint32_t>(value);
}

TEST(SingleText, WritesAndReadsEverySampledFloatAsTheLibraryDoes) {
  int differences = 0;
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu && differences < 10; bits += 4093) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (!std::isfinite(value)) continue;
    const std::string text = LibraryText(value);
    if (PageText(value) != text) {
      ADD_FAILURE() << "bits " << bits << ": the page writes " << PageText(value) << ", the library " << text;
      ++differences;
    }
    if (PageReading(text) != static_cast<std::uint32_t>(bits)) {
      ADD_FAILURE() << text << " reads back as other bits";
      ++differences;
    }
  }
}

// Between two neighbouring floats the halfway point rounds to the even one; a hair above or below
// it, to the nearer. Texts of 17 significant digits at each place, read as the library reads them.
TEST(SingleText, ReadsTextsNearHalfwayPointsAsTheLibraryDoes) {
  int differences = 0, readByThePage = 0;
  for (std::uint64_t bits = 1; bits < 0x7F7FFFFFu && differences < 10; bits += 65521) {
    const float low = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    const double halfway = (static_cast<double>(low) + static_cast<double>(std::nextafter(low, INFINITY))) / 2;
    for (const double near : {halfway, std::nextafter(halfway, 0.0), std::nextafter(halfway, INFINITY)}) {
      char buffer[64];
      const std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, near, std::chars_format::scientific, 16).ptr);
      const std::uint64_t page = PageReading(text);
      readByThePage += page != ~std::uint64_t{0};
      if (page != ~std::uint64_t{0} && page != LibraryReading(text)) {
        ADD_FAILURE() << text << ": the page reads bits " << page << ", the library " << LibraryReading(text);
        ++differences;
      }
    }
  }
  EXPECT_GT(readByThePage, 0) << "every text was left to the C library";
}

}  // namespace
}  // namespace plant
