/*
 * Turns press outcomes, withheld growth, refused links and zoom limits into the page's Russian
 * sentences, built from the shared failure words.
 */
#include "web/said_in_russian.h"

#include <string>

#include "failure/failure_words.h"
#include "failure/framed_failure.h"
#include "numeric/float_text.h"

namespace plant {

std::string PressOutcomeInRussian(const PressOutcome& outcome) {
  switch (outcome.result) {
    case PressResult::kNotANumber:
      return NotANumberInRussian();
    case PressResult::kFailed:
      // Without a failure only a replayed clock runs out, and the page replays only whole recipes.
      return outcome.failure ? FramedInRussian(Interrupted::kDrawing, *outcome.failure) : InterruptedInRussian(Interrupted::kDrawing);
    case PressResult::kDrawn:
    case PressResult::kNothingToDraw:
    case PressResult::kStopped:
      break;
  }
  // A drawn, empty or stopped press gives the empty string: nothing to say.
  return {};
}

std::string GrowthWithheldInRussian(double seconds, bool tooManyFrames, long long mostMegabytes) {
  char text[32];
  // Only the characters ShortestText wrote are kept, and they are then given a decimal comma: 0.5
  // becomes "0,5".
  std::string pace(text, ShortestText(text, text + sizeof text, seconds).ptr);
  for (char& c : pace) {
    if (c == '.') c = ',';  // the Russian decimal comma
  }
  const std::string why = tooManyFrames
      ? "его кадры заняли бы больше " + std::to_string(mostMegabytes) + " МБ памяти страницы"
      : "для его кадров не хватило памяти";
  return "Рост рисунка за " + pace + " с не показан: " + why + ". Рисунок показан сразу; меньший темп (?pace=) " +
         "или меньше крон покажут рост.";
}

std::string LinkRefusedInRussian(const RecipeProblem& problem) {
  // The replay's sentence comes first, then the problem on a new line.
  return InterruptedInRussian(Interrupted::kReplay) + "\n" + InRussian(problem);
}

std::string ZoomMagnifiesOnlyInRussian(const Failure& why) { return FramedInRussian(Interrupted::kZoom, why); }

}  // namespace plant
