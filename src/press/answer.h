#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plant {

// What the dialog's answer asks for.
enum class AnswerVerdict {
  kEmpty,          // cancelled, or accepted empty or with blanks only: nothing happens
  kNotANumber,     // said to the user; nothing is drawn
  kNothingToDraw,  // its absolute value truncates to 0
  kDraw,           // draw the plant with IterationCount crowns
};

struct ValidatedAnswer {
  AnswerVerdict verdict = AnswerVerdict::kEmpty;
  double IterationCount = 0;  // a whole number of at least 1 when verdict is kDraw
};

// Reads the answer as the start command does: blanks around it, an optional sign, digits with "."
// or "," as the decimal separator, and an optional exponent. Anything else, infinities, NaN and
// values beyond the double range included, is not a number. A number counts by its absolute value,
// truncated toward zero. Blanks alone are an empty answer.
ValidatedAnswer ValidateAnswer(std::string_view text);

// A crown count as it is written wherever the program writes one: the digits of the whole number
// it is, 100000 rather than 1e+05 (1e300 takes all 301 of its exact digits).
std::string CrownCountText(double IterationCount);

// The answer as a message quotes it: whole up to kMostAnswerBytesShown bytes; a longer one cut to at
// most that many, between two UTF-8 characters, and followed by "...".
inline constexpr std::size_t kMostAnswerBytesShown = 60;
std::string ShortenedForMessage(std::string_view answer);

// The same, shown safely (see ShownSafely).
std::string QuotedForMessage(std::string_view answer);

}  // namespace plant
