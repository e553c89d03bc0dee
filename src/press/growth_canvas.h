#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "canvas/canvas.h"
#include "canvas/raster_canvas.h"

namespace plant {

// Pixels that draws every dot in the order the press draws it, and measures the growth as it goes:
// how much a person sees change. A dot counts its stamp's area when the pixel under its centre
// changes colour; most dots land outside the picture or on a pixel of their own colour and count
// nothing. When the count reaches the next mark, `onMark` is told, between two dots, so that the
// pixels then are exactly those of the first k dots.
//
// Not a canvas "on pixels" and not one any thread may draw on: the outlines and the crowns come
// through here one dot at a time, in order, instead of on helper threads.
class GrowthCanvas {
 public:
  explicit GrowthCanvas(RasterCanvas& raster)
      : raster_(raster),
        pixelsPerTwip_(raster.pixelsPerTwip()),
        left_(static_cast<double>(raster.left())),
        top_(static_cast<double>(raster.top())),
        columns_(raster.width()),
        rows_(raster.height()) {}

  // Marks at which `onMark(count)` is told, `frames` of them (at least one) spread evenly over the
  // `total` the press will count; none for a press that counts nothing, nor until set.
  void SetMarks(std::uint64_t total, double frames, std::function<void(std::uint64_t)> onMark) {
    const auto marks = static_cast<std::uint64_t>(std::max(1.0, frames));
    if (total == 0) return;
    every_ = (total + marks - 1) / marks;
    next_ = every_;
    onMark_ = std::move(onMark);
  }

  void SetPenWidth(std::int16_t width) {
    raster_.SetPenWidth(width);
    const double across = std::fmax(1.0, width * pixelsPerTwip_ * 15);
    area_ = static_cast<std::uint64_t>(across * across + 0.5);
  }
  void SetPenColour(Rgb colour) { raster_.SetPenColour(colour); }
  void PlotPoint(float x, float y) {
    const double column = x * pixelsPerTwip_ - left_, row = y * pixelsPerTwip_ - top_;
    // Written so that a NaN lands outside too.
    if (!(column >= 0 && column < columns_ && row >= 0 && row < rows_)) {
      raster_.PlotPoint(x, y);
      return;
    }
    const RasterCanvas::Pixel* under = raster_.pixels() + static_cast<std::ptrdiff_t>(row) * columns_ + static_cast<int>(column);
    const RasterCanvas::Pixel before = *under;
    raster_.PlotPoint(x, y);
    if (*under == before) return;
    count_ += area_;
    if (every_ != 0 && count_ >= next_) PassMark();
  }

  std::uint64_t count() const { return count_; }

 private:
  void PassMark() {
    while (next_ <= count_) next_ += every_;
    onMark_(count_);
  }

  RasterCanvas& raster_;
  const double pixelsPerTwip_;
  const double left_, top_;  // the view's corner on the picture
  const int columns_, rows_;
  std::uint64_t area_ = 1;
  std::uint64_t count_ = 0;
  std::uint64_t every_ = 0, next_ = 0;
  std::function<void(std::uint64_t)> onMark_;
};

}  // namespace plant
