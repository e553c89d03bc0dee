/*
 * Each value thrown, whether a Failed, std::bad_alloc, a standard exception or a plain int, comes
 * back as a Failure. A Failed keeps its own failure and action; any other value takes the action
 * passed in and a reason picked by its type.
 */
#include "failure/thrown_failure.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "support/outcome_words.h"

namespace plant {
namespace {

template <typename Thrown>
Failure FailureOf(Thrown thrown) {
  try {
    // Thrown and caught here so that std::current_exception holds the value while FailureOfThrown
    // runs; kDraw is the action the non-Failed expectations carry.
    throw thrown;
  } catch (...) {
    return FailureOfThrown(std::current_exception(), Action::kDraw);
  }
}

TEST(ThrownFailureTest, EveryExceptionIsToldAsAFailure) {
  const Failure own = OwnFailure(Action::kReadPicture, "p.png", Reason::kEndsEarly);
  EXPECT_EQ(FailureOf(Failed(own)), own);
  EXPECT_EQ(FailureOf(std::bad_alloc()), OwnFailure(Action::kDraw, {}, Reason::kOutOfMemory));
  EXPECT_EQ(FailureOf(std::logic_error("a broken rule")),
            OwnFailure(Action::kDraw, {}, Reason::kProgramFault, 0, "a broken rule"));
  EXPECT_EQ(FailureOf(42), OwnFailure(Action::kDraw, {}, Reason::kProgramFault, 0, "an unknown exception"));
}

}  // namespace
}  // namespace plant
