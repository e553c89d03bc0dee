#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "failure/failure_words.h"
#include "press/option_rules.h"
#include "press/recipe.h"

namespace plant::testing {

// Whether an accepted recipe holds only what a recipe may: each check written out here, apart from
// the reader's own, so that a reader that lets something through is caught.
inline bool RecipeObeysTheRules(const Recipe& recipe) {
  if (recipe.program.empty() || recipe.program.size() > kMostRecipeProgramChars) return false;
  for (const char c : recipe.program) {
    if (c < ' ' || c > '~') return false;
  }
  if (!CanvasSizeProblem(recipe.canvas.width, recipe.canvas.height, recipe.canvas.scale).empty()) return false;
  if (recipe.presses.size() > kMostRecipePresses) return false;
  std::size_t runs = 0;
  double crownsDrawnWhole = 0;  // a press stopped or failed reaches fewer than it asked for
  for (const PressRecord& press : recipe.presses) {
    const double count = press.IterationCount;
    if (!(std::isfinite(count) && count >= 1 && count == std::trunc(count))) return false;
    switch (press.ending) {
      case PressEnding::kDrawn:
        if (press.stoppedAtCheckpoint != 0 || press.failedAtAccess != 0) return false;
        crownsDrawnWhole += count;
        break;
      case PressEnding::kStopped:
        if (press.stoppedAtCheckpoint < 1 || press.failedAtAccess != 0) return false;
        break;
      case PressEnding::kFailed:
        if (press.stoppedAtCheckpoint != 0) return false;
        break;
      default:
        return false;
    }
    runs += press.clock.size();
    for (const ClockRun& run : press.clock) {
      if (!IsClockReading(run.seconds) || run.count < 1 || run.count > kMostReadingsInAClockRun) return false;
    }
  }
  return runs <= kMostRecipeClockRuns && crownsDrawnWhole <= kMostRecipeCrowns;
}

// One sentence on one line, as a refusal is said.
inline bool OneSentence(const std::string& words) {
  return !words.empty() && words.back() == '.' && words.find('\n') == std::string::npos;
}

// What must hold for any bytes at all: reading returns either a recipe or a refusal said as one
// sentence in English and in Russian; an accepted recipe obeys every rule and comes back the same,
// bit for bit, once written and read.
inline void CheckRecipeProperties(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RecipeChecked<Recipe> read = ReadRecipe(text);
  if (!read.value) {
    if (!OneSentence(InEnglish(read.problem)) || !OneSentence(InRussian(read.problem))) std::abort();
    return;
  }
  if (read.problem.fault != RecipeFault::kNone || !RecipeObeysTheRules(*read.value)) std::abort();
  const RecipeChecked<std::string> written = WriteRecipe(*read.value);
  if (!written.value) std::abort();  // the writer disagrees with the reader
  const RecipeChecked<Recipe> again = ReadRecipe(*written.value);
  if (!again.value || !(*again.value == *read.value)) std::abort();
  if (WriteRecipe(*again.value).value != written.value) std::abort();
}

}  // namespace plant::testing
