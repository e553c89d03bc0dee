#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "canvas/raster_canvas.h"
#include "numeric/reseeded_draw.h"
#include "press/press.h"
#include "press/recipe.h"

namespace plant {

// The picture as far as a checkpoint: what a drawing stopped there would have drawn, with the
// generator's state and the clock readings at that point, so that the page can stop the drawing
// outright and go on from this frame exactly.
struct PageFrame {
  std::uint64_t checkpoint = 0;
  const RasterCanvas* canvas = nullptr;
  std::uint64_t generatorState = 0;
  const std::vector<ClockRun>* clock = nullptr;  // every reading of the press so far
};
using FrameSink = std::function<void(const PageFrame&)>;

// Why a dropped picture could not be drawn again.
enum class ReplayRefusal {
  kNone,
  kNotPng,
  kDamagedPng,
  kTooMuchText,
  kNoRecipe,
  kTwoRecipes,
  kDamagedRecipe,   // the recipe's text breaks a rule
  kCanvasTooLarge,  // more than this page can hold
  kNotAsRecorded,   // a press did not draw as its recipe says
};

struct ReplayOutcome {
  ReplayRefusal refusal = ReplayRefusal::kNone;
  std::string detail;  // in English, for the browser's console
};

// What the page's drawing worker holds: the picture, the generator that carries over from press to
// press, and the recipe of every press since the page opened. It draws presses whole; the page
// stops one by ending the worker and giving a new one the last frame (see Restore).
class PageDrawing {
 public:
  static constexpr const char* kProgram = "plant-page 1.0.0";

  // Throws std::bad_alloc when the canvas cannot be had.
  explicit PageDrawing(CanvasSize size);

  // Draws a press, showing frames at checkpoints at most every `frameMilliseconds`.
  PressOutcome Press(double IterationCount, std::optional<float> frozenClock, const FrameSink& frames,
                     double frameMilliseconds);

  // Goes on from a frame of a drawing that was ended outright: its pixels, its generator's state
  // and its recipe (the stopped press included); without one, its pictures carry none.
  void Restore(std::span<const RasterCanvas::Pixel> pixels, std::uint64_t generatorState, std::optional<Recipe> recipe);

  // Draws a picture again from the recipe the PNG carries, on a canvas of its size, and takes it as
  // this page's picture; on a refusal nothing here changes.
  ReplayOutcome Replay(std::span<const std::uint8_t> png, const FrameSink& frames, double frameMilliseconds);

  // The picture as a PNG that carries its recipe.
  std::vector<std::uint8_t> Png() const;

  const RasterCanvas& canvas() const { return *canvas_; }
  const Recipe& recipe() const { return recipe_; }
  std::uint64_t generatorState() const { return generator_.state(); }

 private:
  std::unique_ptr<RasterCanvas> canvas_;
  Generator generator_;
  Recipe recipe_;
  bool recipeKept_ = true;  // false once a recipe could not be carried over: it would not match the picture
};

// The recipe a picture carries, read from its PNG bytes as strictly as plant-render reads a file.
Checked<Recipe> RecipeOfPngBytes(std::span<const std::uint8_t> png, ReplayRefusal& refusal);

}  // namespace plant
