#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "canvas/raster_canvas.h"
#include "failure/failure.h"
#include "press/drawing.h"
#include "press/recipe.h"

namespace plant {

// The growth of a picture as frames of an animation, for whichever GIF writer a build has.
//
// Eight seconds by default: six of growth at 25 frames a second (150 frames) are enough for the
// nested outlines to widen smoothly and for every crown level to show, yet short enough to watch
// whole; then two seconds of the finished picture before the animation ends or starts again.
inline constexpr double kDefaultGrowthSeconds = 8;
inline constexpr int kGrowthFramesASecond = 25;
// Browsers show a frame of less than 2 hundredths of a second for a tenth instead.
inline constexpr int kShortestFrameCentiseconds = 2;

// The colour index of a pixel a frame leaves as the frame before showed it; the other indices are
// the raster's pixels, 0 to 15 (GrowthPalette's colours).
inline constexpr std::uint8_t kUnchangedIndex = 16;
inline constexpr int kGrowthPaletteSize = 32;  // 16 colours and the unchanged index, to a power of two
Rgb GrowthPaletteColour(int index);

// One frame: the rectangle of the canvas that changed since the frame before (the whole canvas for
// the first), row by row, and how long it stays.
struct GrowthFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indices;
  int centiseconds = 0;
};

struct GrowthOptions {
  double seconds = kDefaultGrowthSeconds;  // the whole animation, the finished picture's moment included
  bool loop = false;                       // start again after the finished picture, for ever
};

// Cuts frames from the raster as the growth passes its marks, each told to `sink` once its time
// is known (when the next comes, or at Finish).
class GrowthFrames {
 public:
  GrowthFrames(const RasterCanvas& raster, std::function<void(const GrowthFrame&)> sink, double growthSeconds,
               std::uint64_t total);
  // A frame of the pixels now, unless nothing changed since the last or the last came less than
  // the shortest frame's time before; `count` is the growth's measure so far, which places the
  // frame in time.
  void Take(std::uint64_t count);
  // The last frame, the finished picture, stays this long.
  void Finish(int holdCentiseconds);

 private:
  void Take(std::uint64_t count, bool evenIfSoon);
  bool Cut(GrowthFrame& frame);
  void Pass(int dueAt);

  const RasterCanvas& raster_;
  std::function<void(const GrowthFrame&)> sink_;
  std::uint64_t total_;
  double centisecondsPerCount_;
  std::vector<RasterCanvas::Pixel> shown_;
  bool first_ = true;
  std::optional<GrowthFrame> pending_;
  int pendingAt_ = 0;  // centiseconds from the start
};

// Draws the growth of every press of `recipe` (the picture `name`) twice over: once to measure it
// (unless `measured` says what the press that made the recipe measured), then to cut its frames,
// told to `sink` in order. The last frame is the still picture pixel for pixel. Gives the replay's
// failure if it did not draw as recorded, or was stopped. `settings` as for any replay.
std::optional<Failure> DrawGrowth(const Recipe& recipe, const std::string& name, const GrowthOptions& options,
                                  const PressSettings& settings, const std::function<void(const GrowthFrame&)>& sink,
                                  std::optional<std::uint64_t> measured = std::nullopt);

}  // namespace plant
