#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "app/paced_press.h"
#include "press/option_rules.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Window {
  plant::RasterCanvas canvas{240, 180};
  plant::Drawing drawing{"plant", {240, 180, 1}};
  plant::FrameExchange frames;
};

plant::PressSettings Frozen() {
  plant::PressSettings settings;
  settings.frozenClock = 43200.25f;
  return settings;
}

bool SamePixels(const plant::RasterCanvas& a, const plant::RasterCanvas& b) {
  return std::memcmp(a.pixels(), b.pixels(), static_cast<std::size_t>(a.width()) * a.height()) == 0;
}

// Two presses, the second at a pace: it takes the time asked at least, the frames come as it grows,
// and the window ends as two plain presses leave it, with the same recipe.
TEST(PacedPress, ShowsTheGrowthOverTheTimeAskedAndEndsAsAPlainPress) {
  Window plain, paced;
  for (double crowns : {2.0, 1.0}) ASSERT_EQ(plain.drawing.Press(plain.canvas, crowns, Frozen()).result, plant::PressResult::kDrawn);

  ASSERT_EQ(paced.drawing.Press(paced.canvas, 2, Frozen()).result, plant::PressResult::kDrawn);
  // Frames between the first press's picture and the second's: the growth shown.
  int growingFramesSeen = 0;
  std::atomic<bool> done{false};
  std::thread viewer([&] {
    while (!done) {
      paced.frames.Request();
      paced.frames.TakeFresh([&](const std::vector<plant::RasterCanvas::Pixel>& frame) {
        growingFramesSeen += std::memcmp(frame.data(), plain.canvas.pixels(), frame.size()) != 0;
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const Clock::time_point start = Clock::now();
  const plant::PressOutcome outcome = PressAtPace(paced.canvas, paced.drawing, paced.frames, 1, Frozen(), 1.0);
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  done = true;
  viewer.join();

  EXPECT_EQ(outcome.result, plant::PressResult::kDrawn);
  EXPECT_GE(took, 0.9);  // however busy the machine, never less
  EXPECT_GT(growingFramesSeen, 0);
  EXPECT_TRUE(SamePixels(paced.canvas, plain.canvas));
  EXPECT_EQ(paced.drawing.recipe().presses, plain.drawing.recipe().presses);
}

// A stop while the growth is shown goes to the finished picture: a press paced over ten minutes,
// stopped once its growth shows, ends (within the test's own time limit, well below ten minutes)
// on the picture of a plain press.
TEST(PacedPress, AStopShowsTheFinishedPicture) {
  Window plain, paced;
  ASSERT_EQ(plain.drawing.Press(plain.canvas, 1, Frozen()).result, plant::PressResult::kDrawn);
  plant::StopSource stop;
  plant::PressSettings settings = Frozen();
  settings.stop = stop.get_token();
  std::thread stopper([&] {
    while (!paced.frames.TakeFresh([](const auto&) {})) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop.request_stop();
  });
  PressAtPace(paced.canvas, paced.drawing, paced.frames, 1, settings, plant::kMostPaceSeconds);
  stopper.join();
  EXPECT_TRUE(SamePixels(paced.canvas, plain.canvas));
}

}  // namespace
