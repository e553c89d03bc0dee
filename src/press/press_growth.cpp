#include "press/press_growth.h"

#include <algorithm>

#include "press/growth_canvas.h"
#include "press/growth_frames.h"

namespace plant {

bool RegrowPress(RasterCanvas& raster, double scale, Generator generator, const PressRecord& press, std::uint64_t total,
                 double seconds, const PressSettings& settings, const std::function<void(std::uint64_t)>& onMark) {
  PressContext context(generator);
  ReplayInto(context, press);
  context.stop = settings.stop;
  context.scratchDirectory = settings.scratchDirectory;
  context.fileSystem = settings.fileSystem;
  GrowthCanvas canvas(raster, scale / 15.0);
  const auto marks = static_cast<std::uint64_t>(std::max(1.0, seconds * kGrowthFramesASecond));
  if (total != 0) canvas.SetMarks((total + marks - 1) / marks, onMark);
  // Between levels of a crown too, so that the crowns grow level by level however few pixels a
  // level changes.
  context.onCheckpoint = [&](std::uint64_t) { onMark(canvas.count()); };
  try {
    return DrawPlant(canvas, press.IterationCount, context).result == PressResult::kDrawn;
  } catch (...) {
    return false;  // only the showing ends here
  }
}

}  // namespace plant
