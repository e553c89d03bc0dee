#include "plant/outlines_on_pixels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "numeric/counting_loop.h"

namespace plant {
namespace {

struct Run {
  std::size_t begin, end;  // scale indices
};

// The scales at which height(i), monotone in i, lies strictly between top and bottom.
template <class Height>
Run VisibleRun(std::size_t scales, bool rising, float top, float bottom, Height&& height) {
  const auto firstWhere = [&](auto&& holds) {
    std::size_t low = 0, high = scales;  // holds(i) is false below the answer and true from it on
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (holds(height(middle))) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  };
  if (rising) {
    return {firstWhere([&](float y) { return y > top; }), firstWhere([&](float y) { return y >= bottom; })};
  }
  return {firstWhere([&](float y) { return y < bottom; }), firstWhere([&](float y) { return y <= top; })};
}

// The shares the abscissae are dealt out in, between two threads.
constexpr std::size_t kShares = 64;

// Outline scales run from 0.4 to LeafScale + 0.2 by 0.15: 266 at the first pass's LeafScale of 40.
constexpr std::size_t kMostScales = 320;

// One side's dots of one curve at one abscissa, over a run of scales: plain arithmetic over arrays,
// which the compiler does two scales at a time; the same operations in the same order as
// one at a time (and no fused multiply-add), so the same bits.
template <int kSide>
void SideDots(const double* scale, const double* shift, std::size_t n, double E, double H, double HD, double midrib,
              float* right, float* left, float* height) {
  for (std::size_t i = 0; i < n; ++i) {
    const double s = scale[i];
    const double sE = s * E;
    const double rightBase = (sE + 4000) + shift[i];
    const double leftBase = sE + shift[i];
    const double dx = HD * s;
    height[i] = LeafDotHeight<kSide>(midrib, s, H);
    right[i] = static_cast<float>(kSide > 0 ? rightBase - dx : rightBase + dx);
    left[i] = static_cast<float>(kSide > 0 ? 3600 - (leftBase - dx) : 3600 - (leftBase + dx));
  }
}

class OutlineDots {
 public:
  OutlineDots(RasterCanvas& canvas, const FoliagePass& pass, const std::vector<double>& scales)
      : canvas_(canvas), midrib_(7000 / pass.PassFactor), scales_(scales) {
    if (scales.size() > kMostScales) throw std::logic_error("more outline scales than a pass has");
    for (double s : scales) scaleShift_.push_back(61.5 * (pass.LeafScale - s));
  }

  // Every dot of one curve at one abscissa, over all scales, that can show: anywhere, painted
  // where another thread may paint too; or, given a band, only in that band's rows.
  void Draw(double E, double H, double HD, const RasterCanvas::RowBand* band = nullptr) {
    // With H >= 0 the +H height falls as the scale grows and the -H height rises.
    DrawSide<+1>(E, H, HD, H < 0, band);
    DrawSide<-1>(E, H, HD, H >= 0, band);
  }

 private:
  // The dots at +H (kSide +1) or -H (kSide -1), as PlotLeafPair places them: the -H dots add the
  // products the +H dots subtract.
  template <int kSide>
  void DrawSide(double E, double H, double HD, bool rising, const RasterCanvas::RowBand* band) {
    const auto y = [&](std::size_t i) { return LeafDotHeight<kSide>(midrib_, scales_[i], H); };
    const float top = band ? band->visibleTop : canvas_.visibleTop();
    const float bottom = band ? band->visibleBottom : canvas_.visibleBottom();
    if (scales_.empty() || !MightShow<kSide>(E, HD, y(0), y(scales_.size() - 1), top, bottom)) return;
    const Run run = VisibleRun(scales_.size(), rising, top, bottom, y);
    float right[kMostScales], left[kMostScales], height[kMostScales];
    const std::size_t n = run.end - run.begin;
    SideDots<kSide>(scales_.data() + run.begin, scaleShift_.data() + run.begin, n, E, H, HD, midrib_, right, left, height);
    if (band) {
      canvas_.PlotRunInBand(right, height, n, *band);
      canvas_.PlotRunInBand(left, height, n, *band);
    } else {
      canvas_.PlotRunShared(right, height, n);
      canvas_.PlotRunShared(left, height, n);
    }
  }

  // Whether any dot of the curve could show, from its first and last scales alone: in a view deep in
  // the picture most curves have none, and this is two heights instead of a search. The height is
  // monotone in the scale, so its ends bound it; across, both dots move in a straight line as the
  // scale grows, so the ends bound them too, but for roundings a twip of margin more than covers.
  template <int kSide>
  bool MightShow(double E, double HD, float firstHeight, float lastHeight, float top, float bottom) const {
    if (std::fmax(firstHeight, lastHeight) <= top || std::fmin(firstHeight, lastHeight) >= bottom) return false;
    double rights[2], lefts[2];
    const std::size_t ends[2] = {0, scales_.size() - 1};
    for (int end = 0; end < 2; ++end) {
      const double s = scales_[ends[end]], sE = s * E, dx = HD * s, shift = scaleShift_[ends[end]];
      rights[end] = kSide > 0 ? (sE + 4000) + shift - dx : (sE + 4000) + shift + dx;
      lefts[end] = kSide > 0 ? 3600 - (sE + shift - dx) : 3600 - (sE + shift + dx);
    }
    const double leftmost = canvas_.visibleLeft(), rightmost = canvas_.visibleRight();
    const auto across = [&](const double (&x)[2]) {
      return std::fmax(x[0], x[1]) + 1 > leftmost && std::fmin(x[0], x[1]) - 1 < rightmost;
    };
    return across(rights) || across(lefts);
  }

  RasterCanvas& canvas_;
  const double midrib_;
  const std::vector<double>& scales_;
  std::vector<double> scaleShift_;  // 61.5 * (LeafScale - s) for every scale
};

}  // namespace

void DrawOutlinesOnPixels(RasterCanvas& canvas, const FoliagePass& pass, const ProfileSamples& samples) {
  std::vector<double> scales;
  CountingLoop<double>(0.4, pass.LeafScale + 0.2, 0.15, [&](double OutlineScale) { scales.push_back(OutlineScale); });
  canvas.SetPenColour(PaletteColour(2));  // as the stage sets it at every abscissa
  OutlineDots dots(canvas, pass, scales);

  // The abscissae are dealt out in shares, taken by whichever thread is free: the drawing thread
  // from the first, a helper from the last, so that each thread's dots mostly land on columns of its
  // own (neighbouring dots on two threads would share cache lines, and each thread wait for the
  // other). Where the other core is busy, the drawing thread takes nearly every share itself.
  //
  // Dots wider than a pixel (a sharp picture, a deep view) cost their stamps more than their
  // evaluation: then each thread takes every abscissa but paints only its own half of the rows,
  // with plain stores and no pixel shared. Shares are then halves: the drawing thread's the upper,
  // the helper's the lower.
  const std::size_t abscissae = samples.outline.size();
  const bool byRows = canvas.stampSize() > 1;
  const std::size_t shares = byRows ? 2 : std::min<std::size_t>(kShares, abscissae);
  const int middleRow = canvas.height() / 2;
  const RasterCanvas::RowBand halves[2] = {canvas.Band(0, middleRow), canvas.Band(middleRow, canvas.height())};
  std::atomic<std::size_t> taken{0};
  const auto drawShares = [&](bool fromTheEnd) {
    for (std::size_t mine = 0; taken.fetch_add(1, std::memory_order_relaxed) < shares; ++mine) {
      const std::size_t share = fromTheEnd ? shares - 1 - mine : mine;
      const RasterCanvas::RowBand* band = byRows ? &halves[share] : nullptr;
      const std::size_t first = byRows ? 0 : share * abscissae / shares, end = byRows ? abscissae : (share + 1) * abscissae / shares;
      for (std::size_t n = first; n < end; ++n) {
        const CurveSample& sample = samples.outline[n];
        for (std::size_t k = 0; k < sample.H.size(); ++k) dots.Draw(sample.E, sample.H[k], sample.HD[k], band);
      }
    }
  };
  std::exception_ptr helperFailure;
  std::thread helper;
  try {
    helper = std::thread([&] {
      try {
        drawShares(true);
      } catch (...) {
        helperFailure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {  // no thread to be had (too little memory, too many threads)
  }
  try {
    drawShares(false);
  } catch (...) {
    if (helper.joinable()) helper.join();
    throw;
  }
  if (helper.joinable()) helper.join();
  if (helperFailure) std::rethrow_exception(helperFailure);
}

}  // namespace plant
