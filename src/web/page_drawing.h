#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "canvas/raster_canvas.h"
#include "canvas/view.h"
#include "failure/failure.h"
#include "press/drawing.h"
#include "press/growth_frames.h"
#include "press/recipe.h"
#include "press/version.h"

namespace plant {

// The picture as far as a checkpoint: what a drawing stopped there would have drawn, with the
// generator's state and the clock readings at that point, so that the page can stop the drawing
// outright and go on from this frame exactly.
struct PageFrame {
  std::uint64_t checkpoint = 0;
  const RasterCanvas* canvas = nullptr;
  CanvasSize size;  // the canvas's logical size and scale
  std::uint64_t generatorState = 0;
  const std::vector<ClockRun>* clock = nullptr;  // every reading of the press so far; none for a redrawing
};
using FrameSink = std::function<void(const PageFrame&)>;

// A picture as a file, a PNG or the growth's GIF, and why it carries no recipe if it does not.
struct PagePicture {
  std::vector<std::uint8_t> bytes;
  std::optional<Failure> recipeLeftOut;
};

// A press drawn at a pace: how it ended, and why its growth is not shown where it is drawn whole
// but cannot be shown.
enum class GrowthWithheld { kNo, kTooManyFrames, kNoMemory };
struct PacedPress {
  PressOutcome press;
  GrowthWithheld withheld = GrowthWithheld::kNo;
};

// A view of the picture drawn for the page zoomed in: the canvas that holds it (one of its own, or
// the picture's canvas where the view is the whole picture), or why it cannot be drawn.
struct PageView {
  std::unique_ptr<RasterCanvas> drawn;
  const RasterCanvas* canvas = nullptr;
  std::optional<Failure> failure;
};

// What the page's drawing worker holds: the picture's pixels and the shared drawing (its presses
// and generator). It draws presses whole; the page stops one by ending the worker and giving a new
// one the last frame (see Restore).
class PageDrawing {
 public:
  inline static const std::string kProgram = "plant-page " + std::string(kVersion);
  // The largest picture the page draws again: 7680 x 4320 (a 4K screen at twice its size) passes.
  static constexpr long long kMostPixelsASide = 16384;
  static constexpr long long kMostPixels = 33'554'432;
  // A dropped or opened file is held whole: past this it is refused before it is read. A picture
  // of the largest canvas, with its recipe at the largest, is far smaller.
  static constexpr long long kMostFileBytes = 100ll << 20;
  // The frames of a growth shown at a pace, at most: a 1024 x 625 press's take a few megabytes.
  static constexpr std::size_t kMostGrowthBytes = std::size_t{128} << 20;

  // Throws std::bad_alloc when the canvas cannot be had.
  explicit PageDrawing(CanvasSize size);

  // Draws a press, showing frames at checkpoints at most every `frameMilliseconds`. What the
  // press does not catch (no memory) comes through, and the recipe is lost: it would not match.
  PressOutcome Press(double IterationCount, std::optional<float> frozenClock, const FrameSink& frames,
                     double frameMilliseconds);

  // Draws a press as Press does, without frames, then the frames of its growth into `growth`, to be
  // shown over `seconds` at a pace a person can follow: the first the whole canvas, each after it
  // only what changed, the last the finished picture. Where the press is not drawn whole, or the
  // frames cannot be had (past kMostGrowthBytes of them: the worker holds them twice over while
  // they cross to it), `growth` stays empty, the picture is shown as it is, and the outcome says why.
  PacedPress PressAtPace(double IterationCount, std::optional<float> frozenClock, double seconds,
                           std::vector<GrowthFrame>& growth);

  // A press nobody sees, drawn as Press draws one (the same scratch store, frames at checkpoints)
  // on a canvas of the picture's size with a drawing of its own: the browser then compiles the
  // drawing's code at its best before a person's first press. The picture and generator stay.
  void Warm() const;
  // A recipe of many clock runs written and read back, as Warm draws a press: a large recipe's
  // first reading is then as fast as its second.
  static void WarmReading();

  // Goes on from a frame of a drawing that was ended outright: its pixels, its generator's state
  // and its recipe (the stopped press included); without one, its pictures carry none.
  void Restore(std::span<const RasterCanvas::Pixel> pixels, std::uint64_t generatorState, std::optional<Recipe> recipe);

  // Draws a picture again from the recipe the picture `name` carries, on a canvas of its size, at
  // `scale` where one is given (this screen's, whatever screen it was saved on) or else at its own,
  // and takes it as this page's picture; on a failure, which it gives, nothing here changes. Past
  // the page's limits at that scale it is refused before anything is drawn.
  std::optional<Failure> Replay(std::span<const std::uint8_t> png, const std::string& name, const FrameSink& frames,
                                double frameMilliseconds, std::optional<double> scale = std::nullopt);

  // Draws again the picture a link holds, on a canvas of its area at `scale` (the screen's, whatever
  // the link's), and takes it as this page's picture as Replay does. Past the page's limits at that
  // scale it is refused before anything is drawn.
  std::optional<Failure> ReplayLink(Recipe recipe, double scale, const FrameSink& frames, double frameMilliseconds);

  // Draws the picture again from its own recipe on a canvas of another size or scale (the page's
  // view has turned or been resized). False where the recipe no longer draws the whole picture, or
  // the new canvas cannot be had: the picture then stays as it is.
  bool Redraw(CanvasSize size, const FrameSink& frames, double frameMilliseconds);

  // The picture drawn again from its recipe onto a view of it (see View), the page zoomed in; the
  // picture itself stays. A view outside the picture or past the deepest scale is brought inside
  // rather than refused, and a scale below the picture's is raised to it; the view of the whole
  // picture at its own scale is the picture as it is, drawn or not. Where the recipe is lost, or
  // the view is past the page's limits or its memory, the failure says why and nothing is drawn.
  PageView DrawView(const View& asked) const;

  // The growth of the picture as an animated GIF that carries its recipe, as the renderer's
  // --animation makes it; or why it cannot be made (its recipe is lost).
  PagePicture GrowthGif() const;

  // The picture as a PNG that carries its recipe.
  PagePicture Png() const;

  const RasterCanvas& canvas() const { return *canvas_; }
  const Recipe& recipe() const { return drawing_.recipe(); }
  bool recipeKept() const { return drawing_.recipeKept(); }
  std::uint64_t generatorState() const { return drawing_.generator().state(); }

 private:
  // The recipe drawn on a canvas of its own, taken as the picture only once it is drawn whole.
  std::optional<Failure> DrawAgain(const Recipe& recipe, const std::string& name, const FrameSink& frames,
                                   double frameMilliseconds);

  std::unique_ptr<RasterCanvas> canvas_;
  Drawing drawing_;
};

}  // namespace plant
