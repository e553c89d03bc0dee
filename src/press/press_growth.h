#pragma once

#include <cstdint>
#include <functional>

#include "canvas/raster_canvas.h"
#include "press/drawing.h"
#include "press/press_record.h"

namespace plant {

// Draws a press that is already drawn and recorded once more, to show its growth over `seconds`:
// from the generator as it was when the press began, onto `raster` as it was before the press,
// one dot at a time in the press's order. `onMark(count)` is told at evenly
// spaced points of what a person sees change (`total` of it, measured by a GrowthCanvas as the
// press was drawn), kGrowthFramesASecond of them a second, and at every checkpoint: between two
// dots, so that `raster` then holds exactly the dots so far. The raster ends as the press left its
// picture. False if the showing ended early (a stop in `settings`, or memory); the press itself is
// drawn and kept whatever happens here.
bool RegrowPress(RasterCanvas& raster, Generator generator, const PressRecord& press, std::uint64_t total,
                 double seconds, const PressSettings& settings, const std::function<void(std::uint64_t)>& onMark);

// What a press drawn growing gives: the press's outcome, as a plain press gives it, and whether its
// growth was drawn again whole.
struct GrowingOutcome {
  PressOutcome press;
  bool grown = false;
};

// A press whose growth is shown over `seconds` (the window's --pace, the page's ?pace=): drawn whole
// first on a copy of `canvas`, which keeps it in `drawing`'s recipe as any press and measures its
// growth; then drawn again onto the canvas itself with RegrowPress, `onMark(count, total)` told at
// its marks. The canvas ends as a plain press leaves it, however the showing ends. A press that is
// not drawn whole (a stop, a failure) is shown as far as it got and not grown; where no copy can be
// had, it is drawn plainly.
GrowingOutcome PressGrowing(RasterCanvas& canvas, Drawing& drawing, double IterationCount, const PressSettings& settings,
                            double seconds, const std::function<void(std::uint64_t, std::uint64_t)>& onMark);

}  // namespace plant
