#include "web/page_drawing.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>

#include "press/picture_description.h"
#include "press/press_record.h"
#include "web/png_bytes.h"

namespace plant {
namespace {

double NowMilliseconds() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Draws one press, handing `frames` the picture at checkpoints at most every `interval`
// milliseconds. Only at a checkpoint is the picture one that a stopped press would leave.
PressOutcome DrawShowingFrames(RasterCanvas& canvas, const Generator& generator, PressContext& context,
                               double IterationCount, const FrameSink& frames, double interval) {
  double last = NowMilliseconds();
  std::vector<ClockRun> readings;
  if (frames) {
    context.onCheckpoint = [&](std::uint64_t passed) {
      const double now = NowMilliseconds();
      if (now - last < interval) return;
      last = now;
      readings = context.clock.readings();
      frames({passed, &canvas, generator.state(), &readings});
    };
  }
  return DrawPlant(canvas, IterationCount, context);
}

// A logical pixel is 1/96 inch, so that a picture prints at the size it shows.
std::uint32_t PixelsPerMetre(int scale) { return static_cast<std::uint32_t>(std::lround(96.0 * scale / 0.0254)); }

}  // namespace

PageDrawing::PageDrawing(CanvasSize size)
    : canvas_(std::make_unique<RasterCanvas>(size.width, size.height, size.scale)) {
  recipe_.program = kProgram;
  recipe_.canvas = size;
}

PressOutcome PageDrawing::Press(double IterationCount, std::optional<float> frozenClock, const FrameSink& frames,
                                double frameMilliseconds) {
  PressContext context(generator_);
  if (frozenClock) context.clock = Clock::Frozen(*frozenClock);
  try {
    const PressOutcome outcome =
        DrawShowingFrames(*canvas_, generator_, context, IterationCount, frames, frameMilliseconds);
    recipe_.presses.push_back(RecordOf(IterationCount, outcome, context.clock));
    return outcome;
  } catch (...) {
    if (!recipeLost_) {
      recipeLost_ = OwnFailure(Action::kKeepRecipe, {}, Reason::kUnrepeatableEnding,
                               static_cast<long long>(recipe_.presses.size() + 1));
    }
    throw;
  }
}

void PageDrawing::Restore(std::span<const RasterCanvas::Pixel> pixels, std::uint64_t generatorState,
                          std::optional<Recipe> recipe) {
  const std::size_t size = static_cast<std::size_t>(canvas_->width()) * canvas_->height();
  if (pixels.size() != size) throw std::invalid_argument("the frame to go on from is not the canvas's size");
  std::copy(pixels.begin(), pixels.end(), canvas_->pixels());
  generator_ = Generator::FromState(generatorState);
  if (recipe) {
    recipe_ = std::move(*recipe);
  } else {
    recipeLost_ = OwnFailure(Action::kKeepRecipe, {}, Reason::kBreaksRecipeRules, 0, "it outgrew the reader's bounds");
  }
}

std::optional<Failure> PageDrawing::Replay(std::span<const std::uint8_t> png, const std::string& name,
                                           const FrameSink& frames, double frameMilliseconds) {
  Recipe recipe;
  try {
    recipe = RecipeOfPngBytes(png, name);
  } catch (const Failed& failed) {
    return failed.failure();
  }
  std::unique_ptr<RasterCanvas> canvas;
  try {
    canvas = std::make_unique<RasterCanvas>(recipe.canvas.width, recipe.canvas.height, recipe.canvas.scale);
  } catch (const std::bad_alloc&) {
    return OwnFailure(Action::kReplayPicture, name, Reason::kOutOfMemory);
  }
  Generator generator;  // from its first state, as when the picture's first press was drawn
  Recipe drawn{kProgram, recipe.canvas, {}};
  for (std::size_t n = 0; n < recipe.presses.size(); ++n) {
    const PressRecord& record = recipe.presses[n];
    PressContext context(generator);
    ReplayInto(context, record);
    const PressOutcome outcome =
        DrawShowingFrames(*canvas, generator, context, record.IterationCount, frames, frameMilliseconds);
    if (!ReplayedAsRecorded(record, outcome, context.clock)) {
      return OwnFailure(Action::kReplayPicture, name, Reason::kNotDrawnAsRecorded, static_cast<long long>(n + 1));
    }
    drawn.presses.push_back(record);
  }
  canvas_ = std::move(canvas);
  generator_ = generator;
  recipe_ = std::move(drawn);
  recipeLost_.reset();
  return std::nullopt;
}

PagePng PageDrawing::Png() const {
  std::vector<PngText> texts = {{"Software", kProgram}, {"Description", PictureDescription(recipe_, "на странице")}};
  std::optional<Failure> recipeLeftOut = recipeLost_;
  if (!recipeLeftOut) {
    // A recipe past the reader's bounds (a page used for days) is not written: the picture is.
    Checked<std::string> recipe = WriteRecipe(recipe_);
    if (recipe.value) {
      texts.push_back({std::string(kRecipeKeyword), std::move(*recipe.value)});
    } else {
      recipeLeftOut = OwnFailure(Action::kKeepRecipe, {}, Reason::kBreaksRecipeRules, 0, recipe.refusal);
    }
  }
  return {CanvasPngBytes(*canvas_, PixelsPerMetre(recipe_.canvas.scale), texts), std::move(recipeLeftOut)};
}

}  // namespace plant
