#pragma once

#include <cstdint>

#include "canvas/view.h"

// What of the picture the window's drawing area shows: the whole picture at the window's own scale,
// where it always was ("home"), or, zoomed in, a rectangle of the picture drawn at a greater scale,
// up to the core's deepest. Zoomed in, the view can be moved about the picture but never out of it;
// zoomed out as far as it goes, it is home again. Positions are device pixels; the view's corner is
// kept unrounded, so that zooms and moves compose exactly and the point under the pointer stays.
class ZoomView {
 public:
  // A key press or a wheel's notch zooms in or out by this much.
  static constexpr double kStep = 2;

  ZoomView(int logicalWidth, int logicalHeight, double windowScale);

  // The drawing area's size and, at home, where its top-left corner lies on the whole picture at
  // the window's scale; a view zoomed in keeps its place as far as the new size allows.
  void SetArea(std::int64_t width, std::int64_t height, std::int64_t homeLeft, std::int64_t homeTop);

  // Multiplies the scale by `factor`, holding the picture's point under (x, y), counted from the
  // drawing area's top-left corner, where it is. Never out beyond home, nor in beyond the core's
  // deepest scale. Says whether the view changed.
  bool ZoomAt(double factor, double x, double y);
  // Moves the picture by (dx, dy) under the drawing area, as far as its edges allow; at home it
  // stays. Says whether the view changed.
  bool MoveBy(double dx, double dy);
  // Home again.
  void Reset();

  bool zoomed() const { return scale_ != windowScale_; }
  double zoom() const { return scale_ / windowScale_; }
  // The rectangle of device pixels shown, of the whole picture at the view's scale.
  plant::View view() const;

 private:
  std::int64_t WholeWidth() const;
  std::int64_t WholeHeight() const;
  void KeepInside();

  int logicalWidth_, logicalHeight_;
  double windowScale_;
  std::int64_t areaWidth_ = 0, areaHeight_ = 0, homeLeft_ = 0, homeTop_ = 0;
  double scale_;
  double left_ = 0, top_ = 0;
};
