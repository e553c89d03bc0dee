#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "press/answer.h"

namespace plant::testing {

// What must hold for any answer at all: validation returns, and a count to draw is a finite whole
// number of at least 1; anything else carries no count.
inline void CheckAnswerProperties(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ValidatedAnswer answer = ValidateAnswer(text);
  if (answer.verdict == AnswerVerdict::kDraw) {
    if (!(std::isfinite(answer.IterationCount) && answer.IterationCount >= 1 &&
          answer.IterationCount == std::trunc(answer.IterationCount))) {
      std::abort();
    }
  } else if (answer.IterationCount != 0) {
    std::abort();
  }
  const bool blanksOnly = text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos;
  if ((answer.verdict == AnswerVerdict::kEmpty) != blanksOnly) std::abort();

  // A message quotes the answer whole, or its first 57 to 60 bytes and "...".
  const std::string shown = ShortenedForMessage(text);
  if (text.size() <= kMostAnswerBytesShown) {
    if (shown != text) std::abort();
  } else {
    const std::size_t kept = shown.size() - 3;
    if (!shown.ends_with("...") || kept > kMostAnswerBytesShown || kept + 3 < kMostAnswerBytesShown ||
        text.substr(0, kept) != std::string_view(shown).substr(0, kept)) {
      std::abort();
    }
  }
}

}  // namespace plant::testing
