#include "app/paced_press.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "press/growth_canvas.h"
#include "press/growth_frames.h"

namespace {

using Clock = std::chrono::steady_clock;

void CopyPixels(const plant::RasterCanvas& from, plant::RasterCanvas& to) {
  std::memcpy(to.pixels(), from.pixels(), static_cast<std::size_t>(from.width()) * from.height());
}

// Waits until `due`, in short naps, so that a stop is heeded at once.
void WaitUntil(Clock::time_point due, const plant::StopToken& stop) {
  while (!stop.stop_requested() && Clock::now() < due) {
    std::this_thread::sleep_for(std::min<Clock::duration>(due - Clock::now(), std::chrono::milliseconds(10)));
  }
}

}  // namespace

plant::PressOutcome PressAtPace(plant::RasterCanvas& canvas, plant::Drawing& drawing, plant::FrameExchange& frames,
                                double IterationCount, const plant::PressSettings& settings, double seconds) {
  const plant::CanvasSize size = drawing.recipe().canvas;
  const double pixelsPerTwip = size.scale / 15.0;
  plant::Generator generator = drawing.generator();  // as the press starts

  plant::RasterCanvas whole(size.width, size.height, size.scale);
  CopyPixels(canvas, whole);
  plant::GrowthCanvas measured(whole, pixelsPerTwip);
  const plant::PressOutcome outcome = drawing.Press(measured, IterationCount, settings);
  if (outcome.result != plant::PressResult::kDrawn || settings.stop.stop_requested()) {
    CopyPixels(whole, canvas);
    return outcome;
  }

  plant::PressContext context(generator);
  plant::ReplayInto(context, drawing.recipe().presses.back());
  context.stop = settings.stop;
  context.scratchDirectory = settings.scratchDirectory;
  context.fileSystem = settings.fileSystem;
  plant::GrowthCanvas paced(canvas, pixelsPerTwip);
  const std::uint64_t total = measured.count();
  const auto marks = static_cast<std::uint64_t>(std::max(1.0, seconds * plant::kGrowthFramesASecond));
  const Clock::time_point start = Clock::now();
  if (total != 0) {
    paced.SetMarks((total + marks - 1) / marks, [&](std::uint64_t count) {
      const double share = static_cast<double>(count) / static_cast<double>(total);
      WaitUntil(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds * share)), settings.stop);
      frames.Publish(canvas);
    });
  }
  try {
    plant::DrawPlant(paced, IterationCount, context);
  } catch (...) {
    // Only a showing ends here: the press itself is drawn and kept.
  }
  CopyPixels(whole, canvas);  // the finished picture, however the showing ended
  return outcome;
}
