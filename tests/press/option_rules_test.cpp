#include "press/option_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace plant {
namespace {

TEST(OptionRules, ClockReadings) {
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {{"43200.25", true}, {"0", true},   {"86399.99", true}, {"86400", false}, {"-1", false},
               {"nan", false},     {"inf", false}, {"1e30", false},    {"", false},      {"12abc", false},
               {" 5", false},      {"+5", false}};
  for (const auto& c : cases) {
    const Checked<float> clock = ParseClock(c.text);
    EXPECT_EQ(clock.value.has_value(), c.accepted) << c.text;
    EXPECT_EQ(clock.refusal.empty(), c.accepted) << c.text;
  }
  EXPECT_EQ(*ParseClock("43200.25").value, 43200.25f);
}

TEST(OptionRules, CanvasSizesAndScales) {
  const struct {
    std::string size;
    int scale;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {"1024x768", 1, ""},
      {"1x1", 8, ""},
      {"32767x1", 1, ""},
      {"4095x1", 8, ""},
      {"4096x1", 8, "32767 pixels a side"},
      {"16384x16384", 1, ""},
      {"16384x16385", 1, "268435456 pixels in all"},
      {"0x10", 1, "WIDTHxHEIGHT"},
      {"10", 1, "WIDTHxHEIGHT"},
      {"10x", 1, "WIDTHxHEIGHT"},
      {"-5x10", 1, "WIDTHxHEIGHT"},
      {"99999999999999999999x1", 1, "WIDTHxHEIGHT"},
  };
  for (const auto& c : cases) {
    const Checked<CanvasSize> size = ParseSize(c.size, c.scale);
    EXPECT_EQ(size.value.has_value(), c.refusal.empty()) << c.size;
    EXPECT_NE(size.refusal.find(c.refusal), std::string::npos) << c.size << ": " << size.refusal;
  }
  for (const char* bad : {"0", "9", "x", "1.5", ""}) EXPECT_FALSE(ParseScale(bad).value) << bad;
  EXPECT_EQ(*ParseScale("8").value, 8);
}

}  // namespace
}  // namespace plant
