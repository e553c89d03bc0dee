#include "web/page_drawing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>

#include "picture/print_size.h"
#include "press/press_growth.h"
#include "press/picture_description.h"
#include "web/gif_writer.h"
#include "web/memory_file_system.h"
#include "web/png_bytes.h"
#include "web/png_bytes_reader.h"

namespace plant {
namespace {

double NowMilliseconds() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Where the page's presses keep their tip files: a store of the page's own, in memory, which makes
// the same accesses in the same order and fails alike, without the browser's file emulation.
FileSystem& ScratchStore() {
  static MemoryFileSystem store({PrivateDirectoryBase()});
  return store;
}

// Hands `frames` the picture at checkpoints at most every `interval` milliseconds. Only at a
// checkpoint is the picture one that a stopped press would leave. A press's frames carry its clock
// readings so far, which the page keeps to go on from a stop; a picture drawn again from its recipe
// has them already, and its frames go without (a million runs copied at every frame cost a quarter
// of the whole redrawing).
enum class FrameClock { kWith, kWithout };

PressSettings ShowingFrames(const RasterCanvas& canvas, CanvasSize size, const FrameSink& frames, double interval,
                            FrameClock clock = FrameClock::kWith) {
  PressSettings settings;
  settings.fileSystem = &ScratchStore();
  if (!frames) return settings;
  settings.onCheckpoint = [&canvas, size, &frames, interval, clock, last = NowMilliseconds(),
                           readings = std::vector<ClockRun>()](const CheckpointReached& reached) mutable {
    const double now = NowMilliseconds();
    if (now - last < interval) return;
    last = now;
    if (clock == FrameClock::kWith) readings = reached.clock.readings();
    frames({reached.number, &canvas, size, reached.generator.state(), clock == FrameClock::kWith ? &readings : nullptr});
  };
  return settings;
}

// A browser tab holds a canvas's pixels several times over (the module's byte a pixel, the four of
// the picture painted, a frame on its way): a picture past these is refused before it is drawn,
// where the renderer would draw it. A 4K screen's picture at twice its size still passes.
std::optional<Failure> BeyondThePage(const CanvasSize& size, const std::string& name) {
  const auto width = static_cast<long long>(DeviceSide(size.width, size.scale));
  const auto height = static_cast<long long>(DeviceSide(size.height, size.scale));
  if (width > PageDrawing::kMostPixelsASide || height > PageDrawing::kMostPixelsASide) {
    return OwnFailure(Action::kReadPicture, name, Reason::kTooManyPixelsASide, PageDrawing::kMostPixelsASide);
  }
  if (width * height > PageDrawing::kMostPixels) {
    return OwnFailure(Action::kReadPicture, name, Reason::kTooManyPixels, PageDrawing::kMostPixels,
                      std::to_string(width) + " x " + std::to_string(height));
  }
  return std::nullopt;
}

// `asked` brought inside the picture of `size`: a scale from the picture's own to the deepest, a
// rectangle of at least one pixel wholly inside the whole picture at that scale.
View ViewWithin(const View& asked, const CanvasSize& size) {
  View view = asked;
  view.scale = std::isnan(asked.scale) ? size.scale : std::clamp(asked.scale, size.scale, RasterCanvas::kMostScale);
  const View whole = WholeView(size.width, size.height, view.scale);
  view.width = std::clamp<std::int64_t>(asked.width, 1, whole.width);
  view.height = std::clamp<std::int64_t>(asked.height, 1, whole.height);
  view.left = std::clamp<std::int64_t>(asked.left, 0, whole.width - view.width);
  view.top = std::clamp<std::int64_t>(asked.top, 0, whole.height - view.height);
  return view;
}

}  // namespace

PageDrawing::PageDrawing(CanvasSize size)
    : canvas_(std::make_unique<RasterCanvas>(size.width, size.height, size.scale)), drawing_(kProgram, size) {}

PressOutcome PageDrawing::Press(double IterationCount, std::optional<float> frozenClock, const FrameSink& frames,
                                double frameMilliseconds) {
  PressSettings settings = ShowingFrames(*canvas_, drawing_.recipe().canvas, frames, frameMilliseconds);
  settings.frozenClock = frozenClock;
  return drawing_.Press(*canvas_, IterationCount, settings);
}

PacedPress PageDrawing::PressAtPace(double IterationCount, std::optional<float> frozenClock, double seconds,
                                    std::vector<GrowthFrame>& growth) {
  PressSettings settings = ShowingFrames(*canvas_, drawing_.recipe().canvas, {}, 0);
  settings.frozenClock = frozenClock;
  struct OverBudget {};
  std::size_t bytes = 0;
  bool overBudget = false;
  const auto keep = [&](const GrowthFrame& frame) {
    bytes += frame.indices.size();
    if (bytes > kMostGrowthBytes) {
      overBudget = true;
      throw OverBudget();  // ends the growth, not the press
    }
    growth.push_back(frame);
  };
  std::optional<GrowthFrames> frames;
  const GrowingOutcome outcome =
      PressGrowing(*canvas_, drawing_, IterationCount, settings, seconds, [&](std::uint64_t count, std::uint64_t total) {
        if (!frames) frames.emplace(*canvas_, keep, seconds, total);
        frames->Take(count);
      });
  bool finished = outcome.grown;
  try {
    if (outcome.grown && frames) frames->Finish(0);  // the finished picture, now on the canvas
  } catch (...) {
    finished = false;
  }
  if (finished) return {outcome.press};
  growth = {};
  if (outcome.press.result != PressResult::kDrawn) return {outcome.press};
  return {outcome.press, overBudget ? GrowthWithheld::kTooManyFrames : GrowthWithheld::kNoMemory};
}

void PageDrawing::Warm() const {
  const CanvasSize size = drawing_.recipe().canvas;
  RasterCanvas canvas(size.width, size.height, size.scale);
  Drawing unseen(kProgram, size);
  const FrameSink unshown = [](const PageFrame&) {};
  PressSettings settings = ShowingFrames(canvas, size, unshown, 0);
  settings.frozenClock = 0.0f;
  unseen.Press(canvas, 1, settings);
  WarmReading();
}

void PageDrawing::WarmReading() {
  // A recipe of many clock runs, written into a small PNG and read back as a dropped picture is:
  // its deflating, walk, inflating and numbers, all of which a large recipe spends its time in.
  constexpr int kRuns = 20'000;
  PressRecord press{1, PressEnding::kDrawn, 0, 0, {}};
  for (int run = 0; run < kRuns; ++run) press.clock.push_back({43200.25f + static_cast<float>(run % 97) / 64, 1});
  const Recipe recipe{kProgram, {16, 16, 1}, {std::move(press)}};
  const std::optional<std::string> text = WriteRecipe(recipe).value;
  if (!text) return;
  const RasterCanvas small(16, 16, 1);
  const std::vector<std::uint8_t> png = CanvasPngBytes(small, 0, {{std::string(kRecipeKeyword), *text}});
  RecipeOfPictureBytes(png, "warm.png");
}

void PageDrawing::Restore(std::span<const RasterCanvas::Pixel> pixels, std::uint64_t generatorState,
                          std::optional<Recipe> recipe) {
  const std::size_t size = static_cast<std::size_t>(canvas_->width()) * canvas_->height();
  if (pixels.size() != size) throw std::invalid_argument("the frame to go on from is not the canvas's size");
  std::copy(pixels.begin(), pixels.end(), canvas_->pixels());
  drawing_.GoOnFrom(generatorState, std::move(recipe));
}

std::optional<Failure> PageDrawing::Replay(std::span<const std::uint8_t> png, const std::string& name,
                                           const FrameSink& frames, double frameMilliseconds,
                                           std::optional<double> scale) {
  Recipe recipe;
  try {
    recipe = RecipeOfPictureBytes(png, name);
  } catch (const Failed& failed) {
    return failed.failure();
  }
  if (scale) recipe.canvas.scale = *scale;
  if (std::optional<Failure> tooLarge = BeyondThePage(recipe.canvas, name)) return tooLarge;
  return DrawAgain(recipe, name, frames, frameMilliseconds);
}

std::optional<Failure> PageDrawing::ReplayLink(Recipe recipe, double scale, const FrameSink& frames,
                                               double frameMilliseconds) {
  // The failures' words name the link as their object ("Не удалось прочитать ссылку") or as the
  // picture's source ("Рисунок по ссылке ...").
  recipe.canvas.scale = scale;
  if (std::optional<Failure> tooLarge = BeyondThePage(recipe.canvas, "ссылку")) return tooLarge;
  return DrawAgain(recipe, "по ссылке", frames, frameMilliseconds);
}

std::optional<Failure> PageDrawing::DrawAgain(const Recipe& recipe, const std::string& name, const FrameSink& frames,
                                              double frameMilliseconds) {
  std::unique_ptr<RasterCanvas> canvas;
  try {
    canvas = std::make_unique<RasterCanvas>(recipe.canvas.width, recipe.canvas.height, recipe.canvas.scale);
  } catch (const std::bad_alloc&) {
    return OwnFailure(Action::kReplayPicture, name, Reason::kOutOfMemory);
  }
  const PressSettings settings = ShowingFrames(*canvas, recipe.canvas, frames, frameMilliseconds, FrameClock::kWithout);
  const ReplayOutcome replayed = drawing_.Replay(*canvas, recipe, name, settings);
  if (!replayed.failure) canvas_ = std::move(canvas);
  return replayed.failure;
}

bool PageDrawing::Redraw(CanvasSize size, const FrameSink& frames, double frameMilliseconds) {
  if (!drawing_.recipeKept() || BeyondThePage(size, {})) return false;
  Recipe recipe = drawing_.recipe();
  recipe.canvas = size;
  std::unique_ptr<RasterCanvas> canvas;
  try {
    canvas = std::make_unique<RasterCanvas>(size.width, size.height, size.scale);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const PressSettings settings = ShowingFrames(*canvas, size, frames, frameMilliseconds, FrameClock::kWithout);
  if (drawing_.Replay(*canvas, recipe, {}, settings).failure) return false;
  canvas_ = std::move(canvas);
  return true;
}

PageView PageDrawing::DrawView(const View& asked) const {
  const CanvasSize size = drawing_.recipe().canvas;
  const View view = ViewWithin(asked, size);
  if (view == canvas_->view()) return {nullptr, canvas_.get(), std::nullopt};
  if (view.width * view.height > kMostPixels) {
    return {nullptr, nullptr, OwnFailure(Action::kDraw, {}, Reason::kTooManyPixels, kMostPixels,
                                         std::to_string(view.width) + " x " + std::to_string(view.height))};
  }
  std::unique_ptr<RasterCanvas> canvas;
  try {
    canvas = std::make_unique<RasterCanvas>(size.width, size.height, view);
  } catch (const std::bad_alloc&) {
    return {nullptr, nullptr, OwnFailure(Action::kDraw, {}, Reason::kOutOfMemory)};
  }
  const ReplayOutcome drawn = drawing_.DrawAgain(*canvas, ShowingFrames(*canvas, size, {}, 0));
  if (drawn.failure) return {nullptr, nullptr, drawn.failure};
  const RasterCanvas* held = canvas.get();
  return {std::move(canvas), held, std::nullopt};
}

PagePicture PageDrawing::GrowthGif() const {
  const PictureTexts picture = drawing_.TextsOfPicture(PictureDescription(drawing_.recipe(), "на странице"));
  if (picture.recipeLeftOut) return {{}, picture.recipeLeftOut};
  PressSettings settings;
  settings.fileSystem = &ScratchStore();
  return {plant::GrowthGif(drawing_.recipe(), {}, picture.texts, settings), std::nullopt};
}

PagePicture PageDrawing::Png() const {
  const PictureTexts picture = drawing_.TextsOfPicture(PictureDescription(drawing_.recipe(), "на странице"));
  return {CanvasPngBytes(*canvas_, PixelsPerMetre(drawing_.recipe().canvas.scale), picture.texts), picture.recipeLeftOut};
}

}  // namespace plant
