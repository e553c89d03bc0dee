#pragma once

#include <ostream>
#include <string>

#include "failure/failure_words.h"
#include "press/press.h"

namespace plant::testing {

// What a press's failure says, for a test's or a benchmark's own message; empty if it did not fail.
inline std::string FailureWords(const PressOutcome& outcome) {
  if (outcome.failure) return InEnglish(*outcome.failure);
  return outcome.readingsRanOut ? "the replayed clock readings ran out" : "";
}

}  // namespace plant::testing

namespace plant {

// How a test shows a failure it did not expect: in words, with its parts.
inline void PrintTo(const Failure& failure, std::ostream* out) {
  *out << "\"" << InEnglish(failure) << "\" (action " << static_cast<int>(failure.action) << ", reason "
       << static_cast<int>(failure.reason) << ", error " << failure.error << ", file \"" << failure.file << "\")";
}

}  // namespace plant
