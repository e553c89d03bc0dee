#pragma once

// Press records written out for the recipe's and the link's tests.

#include <cstdint>
#include <utility>
#include <vector>

#include "press/recipe.h"

namespace plant::testing {

// A press of `crowns` that ended as `ending`, at checkpoint or access `at` where it stopped or
// failed, having read `clock`.
inline PressRecord Press(double crowns, PressEnding ending, std::uint64_t at, std::vector<ClockRun> clock) {
  PressRecord press;
  press.IterationCount = crowns;
  press.ending = ending;
  (ending == PressEnding::kStopped ? press.stoppedAtCheckpoint : press.failedAtAccess) = at;
  press.clock = std::move(clock);
  return press;
}

}  // namespace plant::testing
