#pragma once

#include <cstdint>
#include <functional>

#include "canvas/raster_canvas.h"
#include "press/drawing.h"
#include "press/press_record.h"

namespace plant {

// Draws a press that is already drawn and recorded once more, to show its growth over `seconds`:
// from the generator as it was when the press began, onto `raster` (drawn at `scale`) as it was
// before the press, one dot at a time in the press's order. `onMark(count)` is told at evenly
// spaced points of what a person sees change (`total` of it, measured by a GrowthCanvas as the
// press was drawn), kGrowthFramesASecond of them a second, and at every checkpoint: between two
// dots, so that `raster` then holds exactly the dots so far. The raster ends as the press left its
// picture. False if the showing ended early (a stop in `settings`, or memory); the press itself is
// drawn and kept whatever happens here.
bool RegrowPress(RasterCanvas& raster, double scale, Generator generator, const PressRecord& press, std::uint64_t total,
                 double seconds, const PressSettings& settings, const std::function<void(std::uint64_t)>& onMark);

}  // namespace plant
