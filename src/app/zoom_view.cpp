/*
 * Holds the zoom as a scale and an unrounded top-left corner, in device pixels of the whole
 * picture at that scale. SetArea, ZoomAt and MoveBy change this state and then pull the corner
 * back inside the picture, or return home. view() rounds and clamps the corner into a whole-pixel
 * rectangle no larger than either the area or the whole picture.
 */
#include "app/zoom_view.h"

#include <algorithm>
#include <cmath>

#include "canvas/raster_canvas.h"

ZoomView::ZoomView(int logicalWidth, int logicalHeight, double windowScale)
    : logicalWidth_(logicalWidth), logicalHeight_(logicalHeight), windowScale_(windowScale), scale_(windowScale) {}

std::int64_t ZoomView::WholeWidth() const { return static_cast<std::int64_t>(plant::DeviceSide(logicalWidth_, scale_)); }
std::int64_t ZoomView::WholeHeight() const { return static_cast<std::int64_t>(plant::DeviceSide(logicalHeight_, scale_)); }

void ZoomView::SetArea(std::int64_t width, std::int64_t height, std::int64_t homeLeft, std::int64_t homeTop) {
  // Never below 1, so a collapsed area still gives a view one pixel wide and high.
  areaWidth_ = std::max<std::int64_t>(1, width);
  areaHeight_ = std::max<std::int64_t>(1, height);
  homeLeft_ = homeLeft;
  homeTop_ = homeTop;
  // At home, a resize follows the new home corner; zoomed in, the view keeps its place.
  if (zoomed()) {
    KeepInside();
  } else {
    Reset();
  }
}

bool ZoomView::ZoomAt(double factor, double x, double y) {
  // Written as !(factor > 0) so that NaN is refused as well.
  if (!(factor > 0) || !std::isfinite(factor)) return false;
  const plant::View before = view();
  const double scale = std::clamp(scale_ * factor, windowScale_, plant::RasterCanvas::kMostScale);
  // A pinch that ends within a hair of the window's own scale means home, not a view a hair off it.
  if (scale <= windowScale_ * (1 + 1e-9)) {
    Reset();
  } else {
    // The picture point under x lies at left_ + x and moves to (left_ + x) * ratio; subtracting x
    // keeps it under the pointer. With left_ 100, x 50 and ratio 2, left_ becomes 250, and point
    // 150 is now 300, still 50 from the edge.
    const double ratio = scale / scale_;
    left_ = (left_ + x) * ratio - x;
    top_ = (top_ + y) * ratio - y;
    scale_ = scale;
    KeepInside();
  }
  return view() != before;
}

bool ZoomView::MoveBy(double dx, double dy) {
  if (!zoomed() || !std::isfinite(dx) || !std::isfinite(dy)) return false;
  const plant::View before = view();
  // Subtracted: a drag to the right moves the picture right, bringing its left part into view.
  left_ -= dx;
  top_ -= dy;
  KeepInside();
  return view() != before;
}

void ZoomView::Reset() {
  scale_ = windowScale_;
  left_ = static_cast<double>(homeLeft_);
  top_ = static_cast<double>(homeTop_);
}

void ZoomView::KeepInside() {
  const plant::View shown = view();
  // view() keeps shown.width within WholeWidth, so the upper bound is never negative; a picture no
  // wider than the area pins left_ to 0.
  left_ = std::clamp(left_, 0.0, static_cast<double>(WholeWidth() - shown.width));
  top_ = std::clamp(top_, 0.0, static_cast<double>(WholeHeight() - shown.height));
}

plant::View ZoomView::view() const {
  const std::int64_t wholeWidth = WholeWidth(), wholeHeight = WholeHeight();
  const std::int64_t width = std::min(areaWidth_, wholeWidth), height = std::min(areaHeight_, wholeHeight);
  // Clamped again after rounding, since rounding alone could put the rectangle one pixel past the
  // picture's edge.
  return {scale_, std::clamp(static_cast<std::int64_t>(std::round(left_)), std::int64_t{0}, wholeWidth - width),
          std::clamp(static_cast<std::int64_t>(std::round(top_)), std::int64_t{0}, wholeHeight - height), width, height};
}
