#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas/raster_canvas.h"
#include "canvas/view.h"
#include "press/drawing.h"
#include "support/temporary_directory.h"

namespace plant {
namespace {

// The pixels of `view` cut from `whole`, which holds the whole picture at the view's scale; the
// count of those that differ from `drawn`, a canvas of that view alone.
std::int64_t DifferingFromTheCut(const RasterCanvas& whole, const RasterCanvas& drawn) {
  const View& view = drawn.view();
  std::int64_t differing = 0;
  for (std::int64_t row = 0; row < view.height; ++row) {
    for (std::int64_t column = 0; column < view.width; ++column) {
      differing += whole.pixel(static_cast<int>(view.left + column), static_cast<int>(view.top + row)) !=
                   drawn.pixel(static_cast<int>(column), static_cast<int>(row));
    }
  }
  return differing;
}

// The rectangles looked at, in twips of the picture (15 to a logical pixel) so that each lands on the
// same part of the plant at every scale; each becomes device pixels at the scale, kept inside.
struct TwipRect {
  const char* what;
  double left, top, width, height;
  bool empty;  // nothing of the plant in it
};
constexpr TwipRect kRects[] = {
    {"across the top and left edges", 0, 0, 6000, 40, true},
    {"across the right and bottom edges", 11000, 7000, 1000, 1400, true},
    {"deep in the first pass's right leaf", 5200, 6200, 120, 90, false},
    {"deep in the crown, around its base", 3500, 2600, 700, 500, false},
    {"empty, top right", 10000, 200, 900, 600, true},
};

bool AllWhite(const RasterCanvas& canvas) {
  const std::size_t size = static_cast<std::size_t>(canvas.width()) * canvas.height();
  return std::all_of(canvas.pixels(), canvas.pixels() + size, [](RasterCanvas::Pixel p) { return p == RasterCanvas::kWhite; });
}

View ViewOf(const TwipRect& rect, const View& whole) {
  const auto device = [&](double twips) { return static_cast<std::int64_t>(twips * whole.scale / 15); };
  View view{whole.scale, device(rect.left), device(rect.top), std::max<std::int64_t>(1, device(rect.width)),
            std::max<std::int64_t>(1, device(rect.height))};
  view.width = std::min(view.width, whole.width - view.left);
  view.height = std::min(view.height, whole.height - view.top);
  return view;
}

class ViewTest : public ::testing::Test {
 protected:
  // Draws `answers`, one press each, from a fresh generator at a frozen clock.
  template <Canvas C>
  static void DrawPresses(C& canvas, const std::vector<const char*>& answers) {
    Drawing drawing("test", {800, 560, 1});
    PressSettings settings;
    settings.frozenClock = 43200.25f;
    for (const char* answer : answers) {
      ASSERT_EQ(drawing.Press(canvas, AskedBy(answer).IterationCount, settings).result, PressResult::kDrawn);
    }
  }

  testing::TemporaryDirectory temporary;
  testing::TmpdirWithin tmpdir{temporary.path()};
};

TEST_F(ViewTest, AViewIsTheSameRectangleCutFromTheWholePicture) {
  for (const char* answer : {"1", "20"}) {
    for (const double scale : {1.0, 1.5, 2.625, 8.0}) {
      RasterCanvas whole(800, 560, scale);
      DrawPresses(whole, {answer});
      for (const TwipRect& rect : kRects) {
        RasterCanvas view(800, 560, ViewOf(rect, whole.view()));
        DrawPresses(view, {answer});
        EXPECT_EQ(DifferingFromTheCut(whole, view), 0) << "answer " << answer << ", scale " << scale << ", " << rect.what;
        if (answer == std::string("1")) {
          EXPECT_EQ(AllWhite(view), rect.empty) << scale << ", " << rect.what;
        }
      }
    }
  }
}

TEST_F(ViewTest, AReplayedPictureOfTwoPressesDrawsAnyViewExactly) {
  const double scale = 2.625;
  RasterCanvas whole(800, 560, scale);
  Drawing drawn("test", {800, 560, scale});
  PressSettings live;  // the live clock: the recipe alone says what was drawn
  for (const double crowns : {2.0, 3.0}) ASSERT_EQ(drawn.Press(whole, crowns, live).result, PressResult::kDrawn);
  for (const TwipRect& rect : kRects) {
    // As a front end redraws a view of its own picture, and as one replays a picture it opened.
    RasterCanvas again(800, 560, ViewOf(rect, whole.view())), replayed(800, 560, ViewOf(rect, whole.view()));
    ASSERT_FALSE(drawn.DrawAgain(again, {}).failure) << rect.what;
    Drawing opened("test", {800, 560, 1});
    ASSERT_FALSE(opened.Replay(replayed, drawn.recipe(), "picture.png", {}).failure) << rect.what;
    EXPECT_EQ(DifferingFromTheCut(whole, again), 0) << rect.what;
    EXPECT_EQ(DifferingFromTheCut(whole, replayed), 0) << rect.what;
  }
}

TEST_F(ViewTest, AtScale64AViewOfASmallPictureIsItsCut) {
  RasterCanvas whole(100, 100, 64);  // 6400 x 6400 device pixels
  DrawPresses(whole, {"1"});
  for (const View& rect : {View{64, 0, 0, 6400, 700}, View{64, 3100, 4000, 333, 2400}, View{64, 6399, 6399, 1, 1}}) {
    RasterCanvas view(100, 100, rect);
    DrawPresses(view, {"1"});
    EXPECT_EQ(DifferingFromTheCut(whole, view), 0) << rect.left << "," << rect.top;
  }
}

TEST(ViewRules, AViewMustLieInsideItsPictureAndFitInMemory) {
  const View refused[] = {
      {1, -1, 0, 10, 10},        // left of the picture
      {1, 0, 0, 801, 10},        // wider than the picture
      {1, 790, 550, 11, 10},     // past its right edge
      {1, 0, 0, 0, 10},          // no pixels
      {65, 0, 0, 10, 10},        // past the deepest scale
      {64, 0, 0, 51200, 35840},  // the whole picture at 64: more pixels than a canvas holds
  };
  for (const View& view : refused) EXPECT_THROW(RasterCanvas(800, 560, view), std::invalid_argument) << view.left;
  EXPECT_NO_THROW(RasterCanvas(800, 560, View{64, 51199, 35839, 1, 1}));
}

}  // namespace
}  // namespace plant
