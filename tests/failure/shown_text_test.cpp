#include "failure/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace plant {
namespace {

// What a terminal or a reader could be misled by is shown by its bytes' values: controls, bytes that
// are no UTF-8, and the characters that turn the text around them ("exe.png" shown as "gnp.exe");
// every other character stays as it is.
TEST(ShownText, ControlsAndDirectionMarksAreShownByTheirValues) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"plain name.png", "plain name.png"},
      {"x\x1b]0;t\a.png", "x\\x1B]0;t\\x07.png"},
      {"\x7f\xc2\x85", "\\x7F\\xC2\\x85"},                       // DEL, and NEL (a C1 control)
      {"caf\xe9.png", "caf\\xE9.png"},                             // Latin-1, not UTF-8
      {"caf\xc3\xa9 рисунок.png", "caf\xc3\xa9 рисунок.png"},      // whole characters stay
      {"\xe2\x80\x90\xe2\x80\xaf", "\xe2\x80\x90\xe2\x80\xaf"},    // a hyphen and a narrow space beside the marks
      {"my\xe2\x80\xaegnp.exe", "my\\xE2\\x80\\xAEgnp.exe"},       // U+202E, right-to-left override
      {"\xe2\x80\x8e\xe2\x80\x8f", "\\xE2\\x80\\x8E\\xE2\\x80\\x8F"},  // U+200E, U+200F
      {"\xe2\x80\xaa\xe2\x80\xac", "\\xE2\\x80\\xAA\\xE2\\x80\\xAC"},  // U+202A, U+202C
      {"\xe2\x81\xa6\xe2\x81\xa9", "\\xE2\\x81\\xA6\\xE2\\x81\\xA9"},  // U+2066, U+2069
      {"\xd8\x9c", "\\xD8\\x9C"},                                  // U+061C, the Arabic letter mark
      {"\xe2\x81\xaa", "\xe2\x81\xaa"},                            // U+206A is no direction mark
  };
  for (const auto& c : cases) EXPECT_EQ(ShownSafely(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace plant
