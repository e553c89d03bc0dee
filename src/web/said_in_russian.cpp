#include "web/said_in_russian.h"

#include "failure/framed_failure.h"

namespace plant {

std::string PressOutcomeInRussian(const PressOutcome& outcome) {
  switch (outcome.result) {
    case PressResult::kNotANumber:
      return "Введите число.";
    case PressResult::kFailed:
      // Without a failure only a replayed clock runs out, and the page replays only whole recipes.
      return outcome.failure ? FramedInRussian(Interrupted::kDrawing, *outcome.failure) : InterruptedInRussian(Interrupted::kDrawing);
    case PressResult::kDrawn:
    case PressResult::kNothingToDraw:
    case PressResult::kStopped:
      break;
  }
  return {};
}

}  // namespace plant
