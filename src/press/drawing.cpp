/*
 * Holds the parts of Drawing that are not templates, and turns a dialog answer into what a press
 * does. AskedBy turns ValidateAnswer's verdict into a PressAsked. SetUp wires each press's context
 * to its settings. LoseRecipe, GoOnFrom and ReplayFailure record when the recipe stops describing
 * the picture, and LinkOfPicture and TextsOfPicture check that recorded failure before they write
 * the recipe out.
 */
#include "press/drawing.h"

#include "press/answer.h"
#include "press/picture_link.h"

namespace plant {

// An empty answer and one that truncates to 0 both end as kNothingToDraw, so only a non-number is
// said to the user; only kDraw carries the crown count on.
PressAsked AskedBy(std::string_view answer) {
  const ValidatedAnswer validated = ValidateAnswer(answer);
  switch (validated.verdict) {
    case AnswerVerdict::kEmpty:
    case AnswerVerdict::kNothingToDraw:
      return {PressResult::kNothingToDraw, 0};
    case AnswerVerdict::kNotANumber:
      return {PressResult::kNotANumber, 0};
    case AnswerVerdict::kDraw:
      break;
  }
  return {PressResult::kDrawn, validated.IterationCount};
}

void Drawing::SetUp(PressContext& context, const PressSettings& settings) {
  if (settings.frozenClock) context.clock = Clock::Frozen(*settings.frozenClock);
  context.stop = settings.stop;
  context.scratchDirectory = settings.scratchDirectory;
  context.fileSystem = settings.fileSystem;
  if (settings.onCheckpoint) {
    // The callback holds references to the context and to the settings' callback, so both must
    // outlive the press; it hands over the live generator and clock at each checkpoint.
    context.onCheckpoint = [&context, &onCheckpoint = settings.onCheckpoint](std::uint64_t number) {
      onCheckpoint({number, context.generator, context.clock});
    };
  }
}

void Drawing::LoseRecipe() {
  if (!recipeLost_) {
    // Only the first loss is kept. The press named is the one now being added, presses.size() + 1:
    // 4 when three presses are already recorded.
    recipeLost_ = OwnFailure(Action::kKeepRecipe, {}, Reason::kUnrepeatableEnding,
                             static_cast<long long>(recipe_.presses.size() + 1));
  }
}

std::optional<Failure> Drawing::ReplayFailure(const PressRecord& record, const PressOutcome& outcome,
                                              const Clock& clock, const std::string& name, std::size_t n) {
  // A failure of the drawing's own, not one the replay repeats where its recipe says, lies with
  // the machine (the files, the disk), never with the picture.
  if (outcome.failure && outcome.failure->reason != Reason::kReplayedFailureHere) return outcome.failure;
  // A replay that matches its record gives no failure; any mismatch is laid on the picture, with
  // its press numbered from 1.
  if (ReplayedAsRecorded(record, outcome, clock)) return std::nullopt;
  return OwnFailure(Action::kReplayPicture, name, Reason::kNotDrawnAsRecorded, static_cast<long long>(n + 1));
}

void Drawing::GoOnFrom(std::uint64_t generatorState, std::optional<Recipe> recipe) {
  generator_ = Generator::FromState(generatorState);
  if (recipe) {
    recipe_.presses = std::move(recipe->presses);
  } else {
    recipeLost_ = RecipeFailure(Action::kKeepRecipe, {}, Reason::kBreaksRecipeRules, {.fault = RecipeFault::kOutgrewBounds});
  }
}

std::variant<std::string, Failure> Drawing::LinkOfPicture(std::string_view address) const {
  // A lost recipe comes before anything the recipe could give, so no link is ever made from a
  // partial recipe.
  if (recipeLost_) return *recipeLost_;
  RecipeChecked<std::string> link = LinkOf(recipe_, address);
  if (!link.value) return RecipeFailure(Action::kKeepRecipe, {}, Reason::kBreaksRecipeRules, std::move(link.problem));
  return std::move(*link.value);
}

PictureTexts Drawing::TextsOfPicture(std::string description) const {
  PictureTexts picture;
  picture.texts = {{"Software", recipe_.program}, {"Description", std::move(description)}};
  picture.recipeLeftOut = recipeLost_;
  if (picture.recipeLeftOut) return picture;
  RecipeChecked<std::string> text = WriteRecipe(recipe_);
  if (text.value) {
    picture.texts.push_back({std::string(kRecipeKeyword), std::move(*text.value)});
  } else {
    picture.recipeLeftOut = RecipeFailure(Action::kKeepRecipe, {}, Reason::kBreaksRecipeRules, std::move(text.problem));
  }
  return picture;
}

}  // namespace plant
