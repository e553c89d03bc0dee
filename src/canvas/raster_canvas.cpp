#include "canvas/raster_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <stdexcept>

namespace plant {

namespace {

constexpr double kTwipsPerLogicalPixel = 15.0;

constexpr int kMostStampPixels = 1024;

// The single nearest `value` on the side towards minus (or plus) infinity.
float SingleAtMost(double value) {
  const float single = static_cast<float>(value);
  return single > value ? std::nextafter(single, -INFINITY) : single;
}
float SingleAtLeast(double value) {
  const float single = static_cast<float>(value);
  return single < value ? std::nextafter(single, INFINITY) : single;
}

// Paints pixels [begin, end) in `value`. Shared: other threads may paint the same pixels, always in
// the same colour, so every store is atomic; whole aligned words of eight at a time, which a stamp
// many pixels across is mostly made of.
template <bool kShared>
inline void Fill(RasterCanvas::Pixel* begin, RasterCanvas::Pixel* end, RasterCanvas::Pixel value) {
  if constexpr (!kShared) {
    // A stamp's rows are mostly a few dozen pixels: two overlapping stores of a block each, inline,
    // rather than a call to memset for every row.
    const std::size_t n = static_cast<std::size_t>(end - begin);
    if (n > 64) {
      std::memset(begin, value, n);
      return;
    }
    const std::uint64_t word = value * std::uint64_t{0x0101010101010101};
    const std::uint64_t block[2] = {word, word};
    if (n >= 16) {
      for (std::size_t at = 0; at + 16 < n; at += 16) std::memcpy(begin + at, block, 16);
      std::memcpy(end - 16, block, 16);
    } else if (n >= 8) {
      std::memcpy(begin, &word, 8);
      std::memcpy(end - 8, &word, 8);
    } else if (n >= 4) {
      std::memcpy(begin, &word, 4);
      std::memcpy(end - 4, &word, 4);
    } else {
      while (begin < end) *begin++ = value;
    }
  } else {
    while (begin < end && reinterpret_cast<std::uintptr_t>(begin) % 8 != 0) StoreRelaxed(*begin++, value);
    const std::uint64_t word = value * std::uint64_t{0x0101010101010101};
    for (; end - begin >= 8; begin += 8) StoreRelaxed(*reinterpret_cast<std::uint64_t*>(begin), word);
    while (begin < end) StoreRelaxed(*begin++, value);
  }
}

}  // namespace

namespace {

// A scale the canvas takes, checked before the whole view's sides are computed from it (a NaN or
// huge scale would make them no integer at all).
double CheckedScale(double scale) {
  if (!(scale >= RasterCanvas::kLeastScale && scale <= RasterCanvas::kMostScale)) {
    throw std::invalid_argument("a canvas scale must be 0.1 to 64");
  }
  return scale;
}

}  // namespace

RasterCanvas::RasterCanvas(int logicalWidth, int logicalHeight, double scale)
    : RasterCanvas(logicalWidth, logicalHeight,
                   WholeView(std::max(logicalWidth, 1), std::max(logicalHeight, 1), CheckedScale(scale))) {}

RasterCanvas::RasterCanvas(int logicalWidth, int logicalHeight, const View& view)
    : view_(view),
      left_(view.left),
      top_(view.top),
      width_(0),
      height_(0),
      scale_(view.scale),
      twipsPerPixel_(kTwipsPerLogicalPixel / view.scale),
      pixelsPerTwip_(view.scale / kTwipsPerLogicalPixel) {
  // Written so that a NaN scale is refused too.
  if (!(scale_ >= kLeastScale && scale_ <= kMostScale)) throw std::invalid_argument("a canvas scale must be 0.1 to 64");
  const double width = plant::DeviceSide(logicalWidth, scale_), height = plant::DeviceSide(logicalHeight, scale_);
  if (logicalWidth < 1 || logicalHeight < 1 || width < 1 || height < 1 || width > kMostPixelsASide ||
      height > kMostPixelsASide) {
    throw std::invalid_argument("a picture side must be 1 to 2147483647 device pixels");
  }
  if (view.width < 1 || view.height < 1 || view.left < 0 || view.top < 0 || view.width > width - view.left ||
      view.height > height - view.top) {
    throw std::invalid_argument("a view must be a rectangle inside its picture");
  }
  if (view.width > kMostPixelsHeld / view.height) throw std::invalid_argument("a view may hold 268435456 pixels at most");
  width_ = static_cast<int>(view.width);
  height_ = static_cast<int>(view.height);
  // Half the widest work's stamp, two pixels for rounding, and a twip and a part in a million for
  // the works' own bounds and the dots' rounding to singles.
  const double slack = (kMostWorkPen * scale_ / 2 + 2) * twipsPerPixel_ + 1;
  const auto widened = [&](double twips, double towards) { return twips + towards * (slack + std::fabs(twips) * 1e-6); };
  showsLeft_ = widened(static_cast<double>(left_) * twipsPerPixel_, -1);
  showsTop_ = widened(static_cast<double>(top_) * twipsPerPixel_, -1);
  showsRight_ = widened(static_cast<double>(left_ + width_) * twipsPerPixel_, 1);
  showsBottom_ = widened(static_cast<double>(top_ + height_) * twipsPerPixel_, 1);
  // Fresh zero pages from the system are white already. They are all mapped at once: faulting
  // them in one at a time while the outlines are drawn cost the plant body 2 to 3 ms more.
  bytes_ = static_cast<std::size_t>(width_) * height_;
  void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  pixels_.reset(static_cast<Pixel*>(memory));
  pixels_.get_deleter().bytes = bytes_;
  SetPenWidth(1);
}

void RasterCanvas::SetNewPenColour(Rgb colour) {
  for (std::int16_t index = 0; index < kPaletteSize; ++index) {
    if (PaletteColour(index) == colour) {
      colour_ = PixelOf(index);
      remembered_[1] = remembered_[0];
      remembered_[0] = {colour, colour_};
      return;
    }
  }
  throw std::invalid_argument("the pen takes colours of the palette only");
}

void RasterCanvas::SetPenWidth(std::int16_t width) {
  const double stamp = std::max(1.0, std::round(width * scale_));
  if (width < 1 || stamp > kMostStampPixels) throw std::invalid_argument("pen width out of range");
  if (width == penWidth_) return;
  penWidth_ = width;
  stampSize_ = static_cast<int>(stamp);
  // A round dot: the pixels whose centres lie within the dot's radius. Dots of one or two pixels
  // across are whole squares.
  const double radius = stampSize_ / 2.0;
  stampRows_.assign(stampSize_, StampRow{0, stampSize_});
  if (stampSize_ > 2) {
    for (int row = 0; row < stampSize_; ++row) {
      const double dy = row + 0.5 - radius;
      const double halfChord = std::sqrt(std::max(0.0, radius * radius - dy * dy));
      const int first = static_cast<int>(std::ceil(radius - halfChord - 0.5));
      stampRows_[row] = StampRow{first, stampSize_ - first};
    }
  }
  stampShift_ = kFloorShift + 0.5 - stampSize_ / 2.0;
  wholeColumns_ = static_cast<unsigned>(std::max(0, width_ - stampSize_ + 1));
  wholeRows_ = static_cast<unsigned>(std::max(0, height_ - stampSize_ + 1));
  // Conservative bounds: one stamp plus one pixel beyond the view's edges, in twips, rounded
  // outwards to singles.
  const double margin = (stampSize_ + 1) * twipsPerPixel_;
  visibleLeft_ = SingleAtMost(static_cast<double>(left_) * twipsPerPixel_ - margin);
  visibleTop_ = SingleAtMost(static_cast<double>(top_) * twipsPerPixel_ - margin);
  visibleRight_ = SingleAtLeast(static_cast<double>(left_ + width_) * twipsPerPixel_ + margin);
  visibleBottom_ = SingleAtLeast(static_cast<double>(top_ + height_) * twipsPerPixel_ + margin);
}

RasterCanvas::RowBand RasterCanvas::Band(int first, int end) const {
  const double margin = (stampSize_ + 1) * twipsPerPixel_;
  return {first, end, SingleAtMost(static_cast<double>(top_ + first) * twipsPerPixel_ - margin),
          SingleAtLeast(static_cast<double>(top_ + end) * twipsPerPixel_ + margin)};
}

template <bool kShared>
void RasterCanvas::Stamp(std::int64_t left, std::int64_t top, int firstRow, int endRow) {
  const Pixel colour = colour_;  // a local: stores through the pixel pointer cannot change it
  Pixel* const pixels = pixels_.get();
  if (left >= 0 && top >= firstRow && left + stampSize_ <= width_ && top + stampSize_ <= endRow) {
    // Wholly inside, as almost every visible dot is: no clipping.
    Pixel* line = pixels + static_cast<std::ptrdiff_t>(top) * width_ + left;
    for (const StampRow& span : stampRows_) {
      Fill<kShared>(line + span.first, line + span.end, colour);
      line += width_;
    }
    return;
  }
  const std::int64_t rowBegin = std::max<std::int64_t>(0, firstRow - top);
  const std::int64_t rowEnd = std::min<std::int64_t>(stampSize_, endRow - top);
  for (std::int64_t row = rowBegin; row < rowEnd; ++row) {
    const StampRow span = stampRows_[row];
    const std::int64_t columnBegin = std::max<std::int64_t>(left + span.first, 0);
    const std::int64_t columnEnd = std::min<std::int64_t>(left + span.end, width_);
    Pixel* line = pixels + static_cast<std::ptrdiff_t>(top + row) * width_;
    if (columnBegin < columnEnd) Fill<kShared>(line + columnBegin, line + columnEnd, colour);
  }
}

void RasterCanvas::FreeMemory::operator()(Pixel* pixels) const { munmap(pixels, bytes); }

template void RasterCanvas::Stamp<false>(std::int64_t, std::int64_t, int, int);
template void RasterCanvas::Stamp<true>(std::int64_t, std::int64_t, int, int);

}  // namespace plant
