#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <utility>
#include <vector>

#include "failure/failure.h"
#include "numeric/clock.h"
#include "numeric/reseeded_draw.h"
#include "press/picture_text.h"
#include "press/press.h"
#include "press/press_record.h"
#include "press/recipe.h"

namespace plant {

// What an answer to the dialog starts: a drawing of IterationCount crowns, or nothing, ended at
// once as `endsAs` (kNothingToDraw, or kNotANumber, which is said to the user).
struct PressAsked {
  PressResult endsAs = PressResult::kNothingToDraw;
  double IterationCount = 0;
  bool draws() const { return IterationCount >= 1; }
};
PressAsked AskedBy(std::string_view answer);

// A checkpoint a press has passed, with what a press stopped there leaves: the generator's state
// and the clock readings so far.
struct CheckpointReached {
  std::uint64_t number;
  const Generator& generator;
  const Clock& clock;
};

// What a press draws with besides its canvas and the drawing's generator.
struct PressSettings {
  std::optional<float> frozenClock;                      // the live clock if unset
  StopToken stop;
  std::function<void(const CheckpointReached&)> onCheckpoint;
  std::function<void(std::size_t, double)> onPress;      // a replay's press n (from 0) begins, drawing this many crowns
  std::optional<std::string> scratchDirectory;           // a private directory if unset
  FileSystem* fileSystem = &RealFileSystem();
};

// How a replay went: the picture drawn again whole, or the failure that ended it (the drawing's
// own, as a scratch file's; or Action::kReplayPicture when its recipe did not draw as recorded).
struct ReplayOutcome {
  std::optional<Failure> failure;
  PressOutcome last{PressResult::kDrawn, std::nullopt};
};

// The texts a saved picture carries, in order, and why its recipe is left out if it is.
struct PictureTexts {
  std::vector<PictureText> texts;
  std::optional<Failure> recipeLeftOut;
};

// The picture the window, the renderer and the page each draw: the generator that carries over
// from press to press, and the recipe of every press since it began, so that a saved picture can be
// drawn again exactly; or, once something no replay repeats has happened to it, why not.
class Drawing {
 public:
  Drawing(std::string program, CanvasSize canvas) : recipe_{std::move(program), canvas, {}} {}

  // Draws a press onto `canvas` and adds it to the recipe. What the press does not catch (memory,
  // a fault of the program, an output the canvas writes to) comes through, and the recipe is lost.
  template <Canvas C>
  PressOutcome Press(C& canvas, double IterationCount, const PressSettings& settings) {
    PressContext context(generator_);
    SetUp(context, settings);
    try {
      const PressOutcome outcome = DrawPlant(canvas, IterationCount, context);
      recipe_.presses.push_back(RecordOf(IterationCount, outcome, context.clock));
      return outcome;
    } catch (...) {
      LoseRecipe();
      throw;
    }
  }

  // Draws every press of `recipe` again onto `canvas`, from the generator's first state, as the
  // picture `name` was drawn. Drawn whole, it becomes this drawing's picture (its presses and
  // generator; the program stays this one); otherwise nothing here changes.
  template <Canvas C>
  ReplayOutcome Replay(C& canvas, const Recipe& recipe, const std::string& name, const PressSettings& settings) {
    Generator generator;
    ReplayOutcome replayed = DrawRecipe(canvas, recipe, name, settings, generator);
    if (replayed.failure) return replayed;
    generator_ = generator;
    recipe_.canvas = recipe.canvas;
    recipe_.presses = recipe.presses;
    recipeLost_.reset();
    return replayed;
  }

  // Draws this picture again, exactly, onto `canvas`: a view of it (see View) at any scale, the
  // window's zoom, a band of a poster. The canvas is of the recipe's logical size. Nothing here
  // changes. Where the recipe is lost, nothing is drawn, and the failure says why.
  template <Canvas C>
  ReplayOutcome DrawAgain(C& canvas, const PressSettings& settings) const {
    if (recipeLost_) return {*recipeLost_};
    Generator generator;
    return DrawRecipe(canvas, recipe_, {}, settings, generator);
  }

  // Goes on from a press ended outright at a checkpoint (the page ends its worker to stop one): the
  // generator as it was there, and the recipe up to it; with none, pictures carry no recipe.
  void GoOnFrom(std::uint64_t generatorState, std::optional<Recipe> recipe);

  // What a saved picture carries: who drew it, `description`, and the recipe unless it is lost or
  // past the reader's bounds (a window used for days), which `recipeLeftOut` then says.
  PictureTexts TextsOfPicture(std::string description) const;

  // The picture's link, after `address`; or why it has none: its recipe lost, or past what a link
  // holds. What every front end passes on.
  std::variant<std::string, Failure> LinkOfPicture(std::string_view address) const;

  const Recipe& recipe() const { return recipe_; }
  const Generator& generator() const { return generator_; }
  // Whether the recipe still draws the whole picture.
  bool recipeKept() const { return !recipeLost_; }

 private:
  template <Canvas C>
  static ReplayOutcome DrawRecipe(C& canvas, const Recipe& recipe, const std::string& name, const PressSettings& settings,
                                  Generator& generator) {
    ReplayOutcome replayed;
    for (std::size_t n = 0; n < recipe.presses.size(); ++n) {
      const PressRecord& record = recipe.presses[n];
      if (settings.onPress) settings.onPress(n, CrownsReached(record));
      PressContext context(generator);
      SetUp(context, settings);
      ReplayInto(context, record);
      replayed.last = DrawPlant(canvas, record.IterationCount, context);
      replayed.failure = ReplayFailure(record, replayed.last, context.clock, name, n);
      if (replayed.failure) return replayed;
    }
    return replayed;
  }
  static void SetUp(PressContext& context, const PressSettings& settings);
  void LoseRecipe();
  static std::optional<Failure> ReplayFailure(const PressRecord& record, const PressOutcome& outcome,
                                              const Clock& clock, const std::string& name, std::size_t n);

  Generator generator_;
  Recipe recipe_;
  std::optional<Failure> recipeLost_;
};

}  // namespace plant
