/*
 * Checks the option parsers as tables of texts and their verdicts: clock readings, canvas sizes
 * checked against a scale, scales and their shortest text, views measured against a picture, and
 * output names judged by their extension. Each parser returns a Checked value that holds either a
 * value or a refusal sentence, and the tests expect exactly one of the two to be set.
 */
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
               {" 5", false},      {"+5", false},  {"5e-50", true},    {"-5e-50", true}, {"1e-45", true},
               {"1e-50x", false}};
  // Accepted readings run from 0 up to but not including 86400: "86399.99" passes and "86400"
  // fails. Tiny magnitudes of either sign are accepted. Any text with a leading blank or plus,
  // trailing letters or a non-finite value is refused.
  for (const auto& c : cases) {
    const Checked<float> clock = ParseClock(c.text);
    EXPECT_EQ(clock.value.has_value(), c.accepted) << c.text;
    EXPECT_EQ(clock.refusal.empty(), c.accepted) << c.text;
  }
  EXPECT_EQ(*ParseClock("43200.25").value, 43200.25f);
  EXPECT_EQ(*ParseClock("5e-50").value, 0.0f);  // nearer 0 than any other single
}

TEST(OptionRules, CanvasSizesAndScales) {
  const struct {
    std::string size;
    double scale;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {"1024x768", 1, ""},
      {"1x1", 8, ""},
      {"32767x1", 1, ""},
      {"4095x1", 8, ""},
      {"4096x1", 8, ""},  // posters are drawn a band at a time: no limit on the pixels in all
      {"16384x16385", 1, ""},
      {"2147483647x1", 1, ""},
      {"2147483648x1", 1, "2147483647 pixels a side"},
      {"33554432x1", 64, "2147483647 pixels a side"},
      {"0x10", 1, "WIDTHxHEIGHT"},
      {"10", 1, "WIDTHxHEIGHT"},
      {"10x", 1, "WIDTHxHEIGHT"},
      {"-5x10", 1, "WIDTHxHEIGHT"},
      {"99999999999999999999x1", 1, "WIDTHxHEIGHT"},
      // Device sides are round(n * scale): the limits hold for them.
      {"800x560", 1.5, ""},
      {"800x560", 0.1, ""},
      {"5x5", 0.1, ""},  // 0.5 rounds up to one pixel
      {"4x5", 0.1, "at least one pixel a side"},
      {"1431655764x1", 1.5, ""},
      {"1431655765x1", 1.5, "2147483647 pixels a side"},  // 2147483647.5 rounds up
      {"1024x768", 0.05, "from 0.1 to 64"},
      // Logical sides are held in an int whatever the scale makes of them.
      {"2147483647x10", 0.1, ""},
      {"4294968296x100", 0.1, "--size may reach 2147483647 pixels a side"},
      {"3000000000x100", 0.1, "--size may reach 2147483647 pixels a side"},
  };
  for (const auto& c : cases) {
    // Device sides are the logical sides times the scale. 33554432 at scale 64 gives 2147483648,
    // one past the limit, and 1431655765 at 1.5 gives 2147483647.5, which rounds up past it. A
    // side too long even to be read, such as twenty nines, is refused as not WIDTHxHEIGHT rather
    // than as too large.
    const Checked<CanvasSize> size = ParseSize(c.size, c.scale);
    EXPECT_EQ(size.value.has_value(), c.refusal.empty()) << c.size;
    // An accepted case expects an empty refusal, and find of an empty string returns 0, so this
    // check passes for it. For refused cases it requires the expected fragment to appear in the
    // sentence.
    EXPECT_NE(size.refusal.find(c.refusal), std::string::npos) << c.size << ": " << size.refusal;
  }
  // Scales outside 0.1 to 64, non-finite ones, signs, blanks, a comma and trailing text all get
  // the same sentence.
  for (const char* bad : {"0", "65", "x", "", "0.09", "64.001", "nan", "inf", "-1.5", "+1.5", " 1.5", "1.5 ", "1,5", "1.5x"}) {
    EXPECT_FALSE(ParseScale(bad).value) << bad;
    EXPECT_NE(ParseScale(bad).refusal.find("--scale takes a number from 0.1 to 64"), std::string::npos) << bad;
  }
  const struct {
    std::string text;
    double scale;
    std::string shortest;
  } scales[] = {{"8", 8, "8"}, {"1.5", 1.5, "1.5"}, {"2.625", 2.625, "2.625"}, {"0.1", 0.1, "0.1"},
                {"2.0", 2, "2"}, {"0.10", 0.1, "0.1"}, {"1.25", 1.25, "1.25"}};
  // ParseScale takes forms that are not the shortest, such as "2.0" and "0.10", and ScaleText
  // gives back the shortest text, so "2.0" returns as "2".
  for (const auto& c : scales) {
    ASSERT_TRUE(ParseScale(c.text).value) << c.text;
    EXPECT_EQ(*ParseScale(c.text).value, c.scale) << c.text;
    EXPECT_EQ(ScaleText(c.scale), c.shortest);
  }
}

// A name's extension says its format, case aside; a name without one (a device, "-", a hidden
// file's dot) says none, and any format goes.
TEST(OptionRules, AViewIsARectangleInsideThePicture) {
  const CanvasSize picture{800, 560, 1};  // 1600 x 1120 device pixels at scale 2
  const struct {
    const char* text;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {"0,0,1600x1120", ""},
      {"1599,1119,1x1", ""},
      {"100,200,30x40", ""},
      {"1600,0,1x1", "must lie inside the picture, 1600x1120 device pixels at --scale 2"},
      {"0,0,1601x1", "must lie inside the picture"},
      {"-1,0,1x1", "must lie inside the picture"},
      {"0,1100,1x21", "must lie inside the picture"},
      {"0,0,0x5", "X,Y,WxH"},
      {"0,0,5", "X,Y,WxH"},
      {"0,5x5", "X,Y,WxH"},
      {"a,0,5x5", "X,Y,WxH"},
      {"0,0,5x5,", "X,Y,WxH"},
      {"", "X,Y,WxH"},
  };
  for (const auto& c : cases) {
    // The view keeps the scale it was parsed with, and ViewProblem measures the 800x560 picture at
    // that scale, 1600x1120 device pixels. So "1599,1119,1x1" fits, "1600,0,1x1" starts one column
    // past the last one, and "0,1100,1x21" ends at row 1121.
    const Checked<View> view = ParseView(c.text, 2);
    const std::string refusal = view.value ? ViewProblem(*view.value, picture) : view.refusal;
    EXPECT_EQ(refusal.empty(), c.refusal.empty()) << c.text << ": " << refusal;
    EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.text << ": " << refusal;
  }
  // A View lists its scale first, then X, Y, width and height.
  EXPECT_EQ(*ParseView("100,200,30x40", 2.5).value, (View{2.5, 100, 200, 30, 40}));
}

TEST(OptionRules, AnExtensionSaysTheFormat) {
  const struct {
    std::string path;
    bool anotherThanPng;
  } cases[] = {{"plant.png", false}, {"PLANT.PNG", false}, {"plant.jpg", true},  {"dir.v2/plant", false},
               {"-", false},         {"/dev/null", false}, {".hidden", false},   {"a.b.gif", true}};
  // Only the extension of the final name part counts, compared without regard to case. A dot in a
  // directory name or a leading dot gives no extension, and in "a.b.gif" only ".gif" counts.
  for (const auto& c : cases) EXPECT_EQ(NamesAnotherFormat(c.path, ".png"), c.anotherThanPng) << c.path;
  // ExtensionOf keeps the dot and gives the letters in lower case.
  EXPECT_EQ(ExtensionOf("Growth.GIF"), ".gif");
}

}  // namespace
}  // namespace plant
