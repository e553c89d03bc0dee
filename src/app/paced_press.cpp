/*
 * Runs a plain press through PressGrowing and, at each growth step it reports, sleeps until that
 * step's share of `seconds` has passed since the start, then publishes the canvas as a frame. A
 * step reached later than its due time is published at once.
 */
#include "app/paced_press.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "press/press_growth.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits until `due`, in short naps, so that a stop is heeded at once.
void WaitUntil(Clock::time_point due, const plant::StopToken& stop) {
  while (!stop.stop_requested() && Clock::now() < due) {
    // A nap is never longer than what remains until `due`, nor longer than 10 ms, so a stop waits
    // at most about 10 ms.
    std::this_thread::sleep_for(std::min<Clock::duration>(due - Clock::now(), std::chrono::milliseconds(10)));
  }
}

}  // namespace

plant::PressOutcome PressAtPace(plant::RasterCanvas& canvas, plant::Drawing& drawing, plant::FrameExchange& frames,
                                double IterationCount, const plant::PressSettings& settings, double seconds) {
  const Clock::time_point start = Clock::now();
  return plant::PressGrowing(canvas, drawing, IterationCount, settings, seconds,
                             [&](std::uint64_t count, std::uint64_t total) {
                               // An empty growth (total 0) counts as already due. With seconds 4,
                               // step 25 of 100 is due 1 s after the start.
                               const double share = total == 0 ? 1 : static_cast<double>(count) / static_cast<double>(total);
                               WaitUntil(start + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds * share)),
                                         settings.stop);
                               // The frame is published only after the wait, so it shows when its
                               // share of the time has passed.
                               frames.Publish(canvas);
                             })
      .press;
}
