#include "app/zoom_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The picture's point under (x, y) of the drawing area, in logical pixels of the picture.
double PointUnder(const plant::View& view, double x) { return (view.left + x) / view.scale; }
double PointUnderY(const plant::View& view, double y) { return (view.top + y) / view.scale; }

// However the zoom goes, in steps or a pinch's small factors, the picture's point under the pointer
// stays under it, to within the half device pixel a view's corner is rounded to.
TEST(ZoomView, ThePointUnderThePointerStaysThere) {
  const struct {
    const char* what;
    double windowScale;
    double x, y;  // device pixels of the drawing area
    std::vector<double> factors;
  } cases[] = {
      {"four key presses", 1, 300, 200, {2, 2, 2, 2}},
      {"a pinch in and partly out, at 1.5", 1.5, 611.5, 77.25, {1.1, 1.3, 0.9, 1.7, 1.04}},
      {"wheel notches in, one out, at 2", 2, 1500, 1000, {2, 2, 0.5, 2, 2}},
      {"at the area's corner", 1, 0, 0, {2, 2, 2}},
  };
  for (const auto& c : cases) {
    ZoomView zoom(800, 560, c.windowScale);
    zoom.SetArea(std::lround(800 * c.windowScale), std::lround(560 * c.windowScale), 0, 0);
    const double x = PointUnder(zoom.view(), c.x), y = PointUnderY(zoom.view(), c.y);
    double zoomed = 1;
    for (const double factor : c.factors) {
      EXPECT_TRUE(zoom.ZoomAt(factor, c.x, c.y)) << c.what;
      zoomed *= factor;
      const plant::View view = zoom.view();
      EXPECT_DOUBLE_EQ(zoom.zoom(), zoomed) << c.what;
      EXPECT_DOUBLE_EQ(view.scale, c.windowScale * zoomed) << c.what;
      EXPECT_NEAR(PointUnder(view, c.x), x, 0.5 / view.scale + 1e-9) << c.what << " at zoom " << zoomed;
      EXPECT_NEAR(PointUnderY(view, c.y), y, 0.5 / view.scale + 1e-9) << c.what << " at zoom " << zoomed;
    }
  }
}

bool Inside(const plant::View& view) {
  const std::int64_t width = std::llround(800 * view.scale), height = std::llround(560 * view.scale);
  return view.left >= 0 && view.top >= 0 && view.left + view.width <= width && view.top + view.height <= height;
}

// Zoomed in, the view goes no deeper than the core's deepest scale and moves only within the
// picture; zoomed out, it ends where it began, the whole picture as the window always showed it.
TEST(ZoomView, StaysWithinThePictureAndItsDepths) {
  ZoomView zoom(800, 560, 1.5);
  zoom.SetArea(1000, 700, 15, 9);  // a small screen's window, its picture shifted up and left
  const plant::View home{1.5, 15, 9, 1000, 700};
  EXPECT_EQ(zoom.view(), home);
  EXPECT_FALSE(zoom.ZoomAt(0.5, 500, 350)) << "never out beyond home";
  EXPECT_FALSE(zoom.MoveBy(40, 40)) << "at home the picture stays";
  EXPECT_EQ(zoom.view(), home);

  for (int step = 0; step < 12; ++step) zoom.ZoomAt(ZoomView::kStep, 999, 0);
  EXPECT_EQ(zoom.view().scale, 64);
  EXPECT_TRUE(Inside(zoom.view()));
  EXPECT_FALSE(zoom.ZoomAt(ZoomView::kStep, 999, 0)) << "the deepest scale is the end";

  const struct {
    const char* what;
    double dx, dy;
    std::int64_t left, top;  // -1: not looked at
  } moves[] = {
      {"far right and down: the picture's left and top edges", 1e9, 1e9, 0, 0},
      {"far left and up: its right and bottom edges", -1e9, -1e9, 51200 - 1000, 35840 - 700},
      {"a little back", 300.4, 20, 51200 - 1000 - 300, 35840 - 700 - 20},
  };
  for (const auto& move : moves) {
    EXPECT_TRUE(zoom.MoveBy(move.dx, move.dy)) << move.what;
    EXPECT_EQ(zoom.view().left, move.left) << move.what;
    EXPECT_EQ(zoom.view().top, move.top) << move.what;
  }

  // The window made larger than the picture at a shallow zoom: the view is the whole width.
  zoom.Reset();
  zoom.ZoomAt(1.25, 0, 0);
  zoom.SetArea(2000, 1000, 0, 0);
  EXPECT_EQ(zoom.view().width, 1500);
  EXPECT_TRUE(Inside(zoom.view()));

  // Out again in a pinch's steps that overshoot: home, exactly.
  for (int step = 0; step < 20; ++step) zoom.ZoomAt(0.7, 123, 456);
  EXPECT_FALSE(zoom.zoomed());
  zoom.SetArea(1000, 700, 15, 9);
  EXPECT_EQ(zoom.view(), home);
  for (const double nonsense : {0.0, -2.0, std::nan(""), HUGE_VAL}) EXPECT_FALSE(zoom.ZoomAt(nonsense, 1, 1)) << nonsense;
}

}  // namespace
