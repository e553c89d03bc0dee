#include "press/answer.h"

#include <gtest/gtest.h>

#include <string>

namespace plant {
namespace {

struct AnswerCase {
  std::string text;
  AnswerVerdict verdict;
  double count;
};

// Whatever the user types, the answer is a crown count, nothing to draw, or not a number.
TEST(ValidateAnswer, EveryKindOfAnswer) {
  using V = AnswerVerdict;
  const AnswerCase cases[] = {
      {"", V::kEmpty, 0},
      {"   ", V::kEmpty, 0},
      {" \t\r\n\v\f", V::kEmpty, 0},
      {"3", V::kDraw, 3},
      {" 3 ", V::kDraw, 3},
      {"\t3\n", V::kDraw, 3},
      {"+3", V::kDraw, 3},
      {"-3", V::kDraw, 3},
      {"2.99", V::kDraw, 2},
      {"2,99", V::kDraw, 2},
      {".5e1", V::kDraw, 5},
      {"7.", V::kDraw, 7},
      {"0", V::kNothingToDraw, 0},
      {"0.7", V::kNothingToDraw, 0},
      {"0.9", V::kNothingToDraw, 0},
      {"-0.5", V::kNothingToDraw, 0},
      {"1e2", V::kDraw, 100},
      {"1E2", V::kDraw, 100},
      {"1e-2", V::kNothingToDraw, 0},
      {"1e-400", V::kNothingToDraw, 0},
      {"99999999999999999999", V::kDraw, 1e20},
      {"abc", V::kNotANumber, 0},
      {"3abc", V::kNotANumber, 0},
      {"3 4", V::kNotANumber, 0},
      {"1,234.5", V::kNotANumber, 0},
      {"0x10", V::kNotANumber, 0},
      {"inf", V::kNotANumber, 0},
      {"-inf", V::kNotANumber, 0},
      {"nan", V::kNotANumber, 0},
      {"1e400", V::kNotANumber, 0},
      {std::string("1").append(400, '0').append("e-10"), V::kNotANumber, 0},
      {std::string("1").append(400, '0').append("e-398"), V::kDraw, 100},
      {"e5", V::kNotANumber, 0},
      {"1e", V::kNotANumber, 0},
      {"-", V::kNotANumber, 0},
      {".", V::kNotANumber, 0},
      {"++3", V::kNotANumber, 0},
      {"\xEF\xBC\x93", V::kNotANumber, 0},  // a full-width 3
      {std::string("3\0" "4", 3), V::kNotANumber, 0},
      {std::string(10000, '7'), V::kNotANumber, 0},
      {std::string(10000, '0') + "2", V::kDraw, 2},
  };
  for (const AnswerCase& c : cases) {
    const ValidatedAnswer answer = ValidateAnswer(c.text);
    const std::string shown = c.text.size() > 40 ? c.text.substr(0, 40) + "..." : c.text;
    EXPECT_EQ(answer.verdict, c.verdict) << '"' << shown << '"';
    EXPECT_EQ(answer.IterationCount, c.count) << '"' << shown << '"';
  }
}

// A message quotes a long answer by its first 60 bytes at most, never half a character.
TEST(ShortenedForMessage, CutsBetweenCharacters) {
  const std::string sevens[] = {std::string(56, '7'), std::string(57, '7'), std::string(58, '7'), std::string(59, '7'),
                                std::string(60, '7')};
  const std::string cyrillic = "\xD0\x96";           // two bytes
  const std::string ideograph = "\xE6\xA4\x8D";      // three bytes
  const std::string seedling = "\xF0\x9F\x8C\xB1";  // four bytes
  const struct {
    std::string answer;
    std::string shown;
  } cases[] = {
      {"", ""},
      {sevens[4], sevens[4]},
      {sevens[4] + "1", sevens[4] + "..."},
      {sevens[3] + cyrillic, sevens[3] + "..."},
      {sevens[2] + ideograph + "1", sevens[2] + "..."},
      {sevens[1] + seedling, sevens[1] + "..."},
      {sevens[0] + seedling + "1", sevens[0] + seedling + "..."},
      {sevens[4] + seedling, sevens[4] + "..."},
      {std::string(70, '\x80'), std::string(60, '\x80') + "..."},  // no UTF-8 at all: cut at the limit
  };
  for (const auto& c : cases) EXPECT_EQ(ShortenedForMessage(c.answer), c.shown) << c.answer.size() << " bytes";
}

// An answer is quoted so that a terminal shows it and takes none of it as a command.
TEST(QuotedForMessage, ShowsControlsAndBrokenCharactersByTheirValue) {
  const struct {
    std::string answer;
    std::string shown;
  } cases[] = {
      {"1\x1B]0;title\x07", "1\\x1B]0;title\\x07"},      // a terminal's title set
      {"2\r\n\t\x7F", "2\\x0D\\x0A\\x09\\x7F"},
      {"\xD0\x96 \xE6\xA4\x8D", "\xD0\x96 \xE6\xA4\x8D"},  // whole characters stay
      {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},            // a C1 control
      {"\xFF\xD0", "\\xFF\\xD0"},                     // no character, and half of one
      {std::string(70, '7'), std::string(60, '7') + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedForMessage(c.answer), c.shown) << c.answer;
}

}  // namespace
}  // namespace plant
