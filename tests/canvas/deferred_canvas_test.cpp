#include "canvas/deferred_canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "support/recording_canvas.h"

namespace plant {
namespace {

using testing::RecordingCanvas;

// A work larger than a dot: a run of dots along a line, with a pen of its own.
struct Run {
  float x, y;
  std::int16_t dots;
  template <Canvas C>
  void operator()(C& canvas) const {
    canvas.SetPenWidth(3);
    for (std::int16_t n = 0; n < dots; ++n) canvas.PlotPoint(x + n, y);
  }
};

// Pen settings, dots and works of every size, enough to go round the ring many times.
template <Canvas C>
void DrawMuch(C& canvas) {
  for (int n = 0; n < 200'000; ++n) {
    if (n % 7 == 0) canvas.SetPenColour(PaletteColour(static_cast<std::int16_t>(n % 16)));
    if (n % 11 == 0) canvas.SetPenWidth(static_cast<std::int16_t>(1 + n % 8));
    canvas.PlotPoint(static_cast<float>(n), static_cast<float>(-n));
    if (n % 1000 == 0) Draw(canvas, Run{static_cast<float>(n), 0.5f, static_cast<std::int16_t>(n % 300)});
  }
}

// Whatever a deferred canvas is given reaches the canvas in the order it was given, every dot
// with the pen it was given with.
TEST(DeferredCanvas, DoesEveryWorkInOrder) {
  RecordingCanvas direct, recorded;
  DrawMuch(direct);
  {
    DeferredCanvas<RecordingCanvas> deferred(recorded);
    DrawMuch(deferred);
    deferred.Finish();
  }
  ASSERT_EQ(recorded.dots.size(), direct.dots.size());
  EXPECT_TRUE(recorded.dots == direct.dots);
}

// A work that fails is said at Finish, and nothing after it is drawn; a canvas that is left
// without Finish (a stop, a failure elsewhere) still draws everything it was given first.
TEST(DeferredCanvas, AFailureReachesFinishAndEndingDrawsWhatWasGiven) {
  RecordingCanvas failing;
  {
    DeferredCanvas<RecordingCanvas> deferred(failing);
    deferred.PlotPoint(1, 1);
    Draw(deferred, [](RecordingCanvas&) { throw std::runtime_error("the canvas failed"); });
    deferred.PlotPoint(2, 2);
    EXPECT_THROW(deferred.Finish(), std::runtime_error);
  }
  EXPECT_EQ(failing.dots.size(), 1u);

  RecordingCanvas left;
  {
    DeferredCanvas<RecordingCanvas> deferred(left);
    DrawMuch(deferred);
  }
  RecordingCanvas direct;
  DrawMuch(direct);
  EXPECT_EQ(left.dots.size(), direct.dots.size());
}

}  // namespace
}  // namespace plant
