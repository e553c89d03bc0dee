#include "app/paced_press.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "press/growth_canvas.h"
#include "press/press_growth.h"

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
  plant::Generator generator = drawing.generator();  // as the press starts

  plant::RasterCanvas whole(size.width, size.height, size.scale);
  CopyPixels(canvas, whole);
  plant::GrowthCanvas measured(whole, size.scale / 15.0);
  const plant::PressOutcome outcome = drawing.Press(measured, IterationCount, settings);
  if (outcome.result != plant::PressResult::kDrawn || settings.stop.stop_requested()) {
    CopyPixels(whole, canvas);
    return outcome;
  }

  const std::uint64_t total = measured.count();
  const Clock::time_point start = Clock::now();
  plant::RegrowPress(canvas, size.scale, generator, drawing.recipe().presses.back(), total, seconds, settings,
                     [&](std::uint64_t count) {
                       const double share = total == 0 ? 1 : static_cast<double>(count) / static_cast<double>(total);
                       WaitUntil(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds * share)),
                                 settings.stop);
                       frames.Publish(canvas);
                     });
  CopyPixels(whole, canvas);  // the finished picture, however the showing ended
  return outcome;
}
