/*
 * Shows a press growing. It first draws the press whole on a copy of the canvas, where a
 * GrowthCanvas measures its visible change. It then replays the recorded press onto the real
 * canvas, starting from the generator as it stood before the press and reporting marks along the
 * way. Last, it copies the whole copy back, so the canvas ends finished however the replay ended.
 */
#include "press/press_growth.h"

#include <algorithm>
#include <memory>
#include <new>

#include "press/growth_canvas.h"
#include "press/growth_frames.h"

namespace plant {

bool RegrowPress(RasterCanvas& raster, Generator generator, const PressRecord& press, std::uint64_t total,
                 double seconds, const PressSettings& settings, const std::function<void(std::uint64_t)>& onMark) {
  // The context refers to this by-value generator, so the replay never advances the drawing's own
  // generator.
  PressContext context(generator);
  ReplayInto(context, press);
  // Settings override what ReplayInto set, so a stop in them ends the showing.
  context.stop = settings.stop;
  context.scratchDirectory = settings.scratchDirectory;
  context.fileSystem = settings.fileSystem;
  GrowthCanvas canvas(raster);
  canvas.SetMarks(total, seconds * kGrowthFramesASecond, onMark);
  // Between levels of a crown too, so that the crowns grow level by level however few pixels a
  // level changes.
  context.onCheckpoint = [&](std::uint64_t) { onMark(canvas.count()); };
  try {
    return DrawPlant(canvas, press.IterationCount, context).result == PressResult::kDrawn;
  } catch (...) {
    return false;  // only the showing ends here
  }
}

GrowingOutcome PressGrowing(RasterCanvas& canvas, Drawing& drawing, double IterationCount, const PressSettings& settings,
                            double seconds, const std::function<void(std::uint64_t, std::uint64_t)>& onMark) {
  const CanvasSize size = drawing.recipe().canvas;
  const std::size_t pixels = static_cast<std::size_t>(canvas.width()) * canvas.height();
  std::unique_ptr<RasterCanvas> whole;
  try {
    whole = std::make_unique<RasterCanvas>(size.width, size.height, size.scale);
  } catch (const std::bad_alloc&) {
    // Without memory for a copy, the press is drawn plainly on the canvas and is not grown.
    return {drawing.Press(canvas, IterationCount, settings), false};
  }
  std::copy_n(canvas.pixels(), pixels, whole->pixels());
  // Taken before Press, which advances the drawing's generator.
  const Generator generator = drawing.generator();  // as the press starts
  GrowthCanvas measured(*whole);
  GrowingOutcome outcome{drawing.Press(measured, IterationCount, settings)};
  if (outcome.press.result == PressResult::kDrawn && !settings.stop.stop_requested()) {
    const std::uint64_t total = measured.count();
    outcome.grown = RegrowPress(canvas, generator, drawing.recipe().presses.back(), total, seconds, settings,
                                [&](std::uint64_t count) { onMark(count, total); });
  }
  std::copy_n(whole->pixels(), pixels, canvas.pixels());  // the finished picture, however the showing ended
  return outcome;
}

}  // namespace plant
