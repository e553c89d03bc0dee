#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/palette.h"
#include "canvas/relaxed_store.h"
#include "canvas/view.h"

namespace plant {

// The picture as pixels: 15 twips to a logical pixel (96 dpi), `scale` device pixels to a logical
// pixel, any scale from kLeastScale to kMostScale, not only whole ones. A side of n logical pixels is
// round(n * scale) device pixels, halves away from zero. A dot of pen width w covers a round stamp
// max(1, round(w * scale)) device pixels across, its top-left corner the dot's centre (scale / 15
// device pixels a twip) less half the stamp, to the nearest pixel; width 1 at scale 1 is exactly one
// pixel. What falls outside is clipped; a point far outside costs four comparisons.
//
// The canvas holds a view of the picture (see View): the whole, or one rectangle of it. Every dot is
// placed on the whole picture by the rule above, then the rectangle's corner is subtracted, so a
// view's pixels are exactly those of the whole picture there, at any depth; its memory is the
// rectangle's.
//
// A pixel is one byte: 15 minus the palette index of its colour. White is then 0, so the canvas
// starts as zeroed memory straight from the system, with nothing to clear.
class RasterCanvas {
 public:
  using Pixel = std::uint8_t;
  static constexpr Pixel kWhite = 0;
  static constexpr int kPaletteSize = 16;
  // Device pixels a side of the picture at most, as a PNG allows: positions are 64-bit integers, with
  // room for the floor shift.
  static constexpr std::int64_t kMostPixelsASide = 2147483647;
  // Pixels a canvas holds at most (256 MiB).
  static constexpr std::int64_t kMostPixelsHeld = std::int64_t{1} << 28;
  static constexpr Pixel PixelOf(std::int16_t paletteIndex) { return static_cast<Pixel>(15 - paletteIndex); }
  static Rgb ColourOf(Pixel pixel) { return PaletteColour(static_cast<std::int16_t>(15 - pixel)); }
  // Every pixel value's colour, by value: the palette of any picture made of the pixels.
  static constexpr std::array<Rgb, kPaletteSize> kPixelColours = [] {
    std::array<Rgb, kPaletteSize> colours{};
    for (int pixel = 0; pixel < kPaletteSize; ++pixel) colours[pixel] = PaletteColour(static_cast<std::int16_t>(15 - pixel));
    return colours;
  }();

  static constexpr double kLeastScale = 0.1;
  static constexpr double kMostScale = 64;

  // The whole picture of logicalWidth x logicalHeight logical pixels at `scale`.
  RasterCanvas(int logicalWidth, int logicalHeight, double scale = 1);
  // Only `view` of it: a rectangle wholly inside the picture.
  RasterCanvas(int logicalWidth, int logicalHeight, const View& view);

  void SetPenWidth(std::int16_t width);
  void SetPenColour(Rgb colour) {
    // The fill band switches between two colours at every point: the last two are remembered.
    for (const Remembered& remembered : remembered_) {
      if (remembered.colour == colour) {
        colour_ = remembered.pixel;
        return;
      }
    }
    SetNewPenColour(colour);
  }

  void PlotPoint(float x, float y) { Plot<false>(x, y); }
  // The same, from several threads at once that all draw with one pen, set beforehand: each pixel
  // is stored atomically, and the pen is only read.
  void PlotPointShared(float x, float y) { Plot<true>(x, y); }
  // Dots (xs[i], y[i]) for i below n, as PlotPointShared plots them but not necessarily in that
  // order: for a stage whose dots all take one pen, the order changes no pixel. One-pixel dots, as
  // nearly all of a leaf's are, go through a loop that keeps the canvas's settings at hand.
  void PlotRunShared(const float* xs, const float* ys, std::size_t n) {
    if (stampSize_ != 1) {
      for (std::size_t i = 0; i < n; ++i) Plot<true>(xs[i], ys[i]);
      return;
    }
    // Locals: a pixel written through a byte pointer may alias anything the canvas holds, and
    // the compiler would read every setting again after each.
    const float leftmost = visibleLeft_, rightmost = visibleRight_, topmost = visibleTop_, bottommost = visibleBottom_;
    const double perTwip = pixelsPerTwip_, shift = stampShift_;
    const std::uint64_t columns = wholeColumns_, rows = wholeRows_;
    const std::int64_t left = left_, top = top_;
    const std::ptrdiff_t width = width_;
    Pixel* const pixels = pixels_.get();
    const Pixel colour = colour_;
    for (std::size_t i = 0; i < n; ++i) {
      const float x = xs[i], y = ys[i];
      if (!(x > leftmost && x < rightmost && y > topmost && y < bottommost)) continue;
      const std::int64_t column = static_cast<std::int64_t>(x * perTwip + shift) - kFloorShift - left;
      const std::int64_t row = static_cast<std::int64_t>(y * perTwip + shift) - kFloorShift - top;
      if (static_cast<std::uint64_t>(column) < columns && static_cast<std::uint64_t>(row) < rows) {
        StoreRelaxed(pixels[row * width + column], colour);
      }
    }
  }

  // Whether a dot centred in `box` (twips), of a pen up to kMostWorkPen wide, could show on this
  // canvas: false only when it surely could not. Fixed when the canvas is made, so any thread may
  // ask. Written so that a NaN bound shows.
  static constexpr int kMostWorkPen = 8;
  bool MightShow(const TwipBox& box) const {
    return !(box.right < showsLeft_ || box.left > showsRight_ || box.bottom < showsTop_ || box.top > showsBottom_);
  }

  // Rows [first, end) of the view, which one thread paints alone while another paints the rest, and
  // the heights (twips) strictly between which a dot of the current pen can show there.
  struct RowBand {
    int first, end;
    float visibleTop, visibleBottom;
  };
  RowBand Band(int first, int end) const;
  // Dots (xs[i], ys[i]) for i below n, as PlotPoint plots them, with only the pixels in `band`
  // painted; for a stage whose dots all take one pen, the order changes no pixel.
  void PlotRunInBand(const float* xs, const float* ys, std::size_t n, const RowBand& band) {
    for (std::size_t i = 0; i < n; ++i) {
      const float x = xs[i], y = ys[i];
      if (!(x > visibleLeft_ && x < visibleRight_ && y > band.visibleTop && y < band.visibleBottom)) continue;
      Stamp<false>(StampLeft(x), StampTop(y), band.first, band.end);
    }
  }
  int stampSize() const { return stampSize_; }

  // A dot of the current pen at height y (twips) can show only strictly between these.
  float visibleTop() const { return visibleTop_; }
  float visibleBottom() const { return visibleBottom_; }
  // And across, strictly between these.
  float visibleLeft() const { return visibleLeft_; }
  float visibleRight() const { return visibleRight_; }

  RasterCanvas& raster() { return *this; }
  double pixelsPerTwip() const { return pixelsPerTwip_; }  // the scale over 15
  const View& view() const { return view_; }
  // The view's rectangle: device pixels, its top-left corner left() and top() on the picture's.
  int width() const { return width_; }
  int height() const { return height_; }
  std::int64_t left() const { return left_; }
  std::int64_t top() const { return top_; }
  // Rows of pixels, top row first, width() pixels each.
  const Pixel* pixels() const { return pixels_.get(); }
  Pixel* pixels() { return pixels_.get(); }
  // Of the view, counted from its own top-left corner.
  Pixel pixel(int column, int row) const { return pixels_.get()[static_cast<std::size_t>(row) * width_ + column]; }
  Rgb colour(int column, int row) const { return ColourOf(pixel(column, row)); }

 private:
  struct StampRow {
    int first;  // first covered column, relative to the stamp's left edge
    int end;    // one past the last
  };
  struct FreeMemory {
    std::size_t bytes;
    void operator()(Pixel* pixels) const;
  };

  // The stamp's top-left device pixel on this canvas, for a dot that can show: the dot's centre,
  // less half its size, to the nearest pixel.
  std::int64_t StampLeft(float x) const {
    return static_cast<std::int64_t>(x * pixelsPerTwip_ + stampShift_) - kFloorShift - left_;
  }
  std::int64_t StampTop(float y) const { return static_cast<std::int64_t>(y * pixelsPerTwip_ + stampShift_) - kFloorShift - top_; }
  // Written so that a NaN coordinate is rejected too.
  bool CouldShow(float x, float y) const {
    return x > visibleLeft_ && x < visibleRight_ && y > visibleTop_ && y < visibleBottom_;
  }
  void SetNewPenColour(Rgb colour);
  template <bool kShared>
  void Plot(float x, float y) {
    if (!CouldShow(x, y)) return;
    const std::int64_t column = StampLeft(x), row = StampTop(y);
    // A dot of one pixel, as almost every dot of the leaves is, and the blossoms' disc of four
    // wholly inside, here rather than behind a call.
    if (stampSize_ == 1 || (!kShared && stampSize_ == 4)) {
      if (static_cast<std::uint64_t>(column) < wholeColumns_ && static_cast<std::uint64_t>(row) < wholeRows_) {
        Pixel* pixel = pixels_.get() + static_cast<std::ptrdiff_t>(row) * width_ + column;
        if (stampSize_ == 1) {
          if constexpr (kShared) {
            StoreRelaxed(*pixel, colour_);
          } else {
            *pixel = colour_;
          }
        } else {
          PutDisc(pixel);
        }
        return;
      }
      if (stampSize_ == 1) return;  // a pixel not wholly inside is outside
    }
    Stamp<kShared>(column, row, 0, height_);
  }
  // The blossoms' width-4 dot: a disc without its corners.
  void PutDisc(Pixel* origin) const {
    const Pixel colour = colour_;
    origin[1] = origin[2] = colour;
    origin += width_;
    origin[0] = origin[1] = origin[2] = origin[3] = colour;
    origin += width_;
    origin[0] = origin[1] = origin[2] = origin[3] = colour;
    origin += width_;
    origin[1] = origin[2] = colour;
  }
  // A stamp from its top-left device pixel, clipped to the canvas and to rows [firstRow, endRow).
  template <bool kShared>
  void Stamp(std::int64_t left, std::int64_t top, int firstRow, int endRow);

  // Pixel positions are floored by truncating a shifted value: every point that reaches a stamp
  // lies within a stamp of the canvas, and sides and stamps are bounded, so the shifted value is
  // positive and truncation is floor. (The baseline x86-64 has no floor instruction.)
  static constexpr int kFloorShift = 65536;

  View view_;
  std::int64_t left_, top_;
  int width_;
  int height_;
  double scale_;
  std::size_t bytes_ = 0;
  double twipsPerPixel_;  // 15 / scale
  double pixelsPerTwip_;  // scale / 15: at a whole scale it maps a multiple of 15 twips to a whole pixel
  std::unique_ptr<Pixel[], FreeMemory> pixels_;
  Pixel colour_ = PixelOf(0);
  struct Remembered {
    Rgb colour;
    Pixel pixel;
  };
  Remembered remembered_[2] = {{PaletteColour(0), PixelOf(0)}, {PaletteColour(0), PixelOf(0)}};
  std::int16_t penWidth_ = 0;
  int stampSize_ = 0;      // device pixels across
  double stampShift_ = 0;  // from a dot's centre to its stamp's top-left corner, plus the floor shift
  // The left columns and top rows at which a stamp lies wholly inside: 0 up to these, not
  // included; none on a canvas narrower or shorter than the stamp.
  std::uint64_t wholeColumns_ = 0, wholeRows_ = 0;
  std::vector<StampRow> stampRows_;
  // The view in twips, widened by half the widest work's pen and a few pixels (see MightShow).
  double showsLeft_ = 0, showsRight_ = 0, showsTop_ = 0, showsBottom_ = 0;
  // A point must lie strictly inside these bounds (twips) for any part of its dot to show.
  float visibleLeft_ = 0, visibleRight_ = 0, visibleTop_ = 0, visibleBottom_ = 0;
};

}  // namespace plant
