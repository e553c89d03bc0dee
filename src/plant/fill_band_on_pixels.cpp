#include "plant/fill_band_on_pixels.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "plant/fill_band.h"

namespace plant {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// For each offset, the last abscissa whose point there is black; kNone where none is.
std::array<std::size_t, kBandOffsets> LastBlackPoints(const ProfileSamples& samples) {
  std::array<std::size_t, kBandOffsets> last;
  last.fill(kNone);
  const double* I = samples.bandIndicator.data();
  for (std::size_t n = 0; n < samples.band.size(); ++n) {
    for (std::size_t k = 0; k < kBandOffsets; ++k, ++I) {
      if (*I == 0) last[k] = n;
    }
  }
  return last;
}

// Whether every black dot lands on its offset's stamp: its x, a finite number times zero, is a
// zero. From an infinite x it would be NaN and paint nothing, and then an earlier black dot at
// that offset would be the one that paints.
bool BlackDotsLandAtZero(const FoliagePass& pass, const ProfileSamples& samples, const BandRows& rows) {
  constexpr double kFar = 1e300;  // a sum of a few of these is finite
  for (double dx : rows.dx) {
    if (!(std::fabs(dx) < kFar)) return false;
  }
  for (const BandSample& sample : samples.band) {
    if (!(std::fabs(pass.LeafScale * sample.E) < kFar)) return false;
  }
  return true;
}

}  // namespace

void DrawFillBandOnPixels(RasterCanvas& canvas, const FoliagePass& pass, const ProfileSamples& samples) {
  const double s = pass.LeafScale;
  const BandRows rows = BandRowsOf(pass, samples);
  // Unless a black dot could miss its stamp (never with the sampled profiles): then every one.
  const bool onlyTheLastBlack = BlackDotsLandAtZero(pass, samples, rows);
  const std::array<std::size_t, kBandOffsets> lastBlack = LastBlackPoints(samples);
  const double* I = samples.bandIndicator.data();
  for (std::size_t n = 0; n < samples.band.size(); ++n) {
    // With the scale in effect equal to LeafScale, LeafPoint's 61.5 * (S - s) is exactly 0.
    const double rightBase = s * samples.band[n].E + 4000;
    const double leftBase = s * samples.band[n].E;
    for (std::size_t k = 0; k < kBandOffsets; ++k, ++I) {
      if (*I == 0 && onlyTheLastBlack && lastBlack[k] != n) continue;
      const double right = rightBase - rows.dx[k];
      const double left = 3600 - (leftBase - rows.dx[k]);
      const auto y = static_cast<float>(rows.y[k]);
      if (*I == 0) {
        canvas.SetPenColour(PaletteColour(0));
        canvas.PlotPoint(static_cast<float>(right * *I), y);
        canvas.PlotPoint(static_cast<float>(left * *I), y);
      } else {
        canvas.SetPenColour(PaletteColour(10));
        canvas.PlotPoint(static_cast<float>((right * *I) / 10), y);
        canvas.PlotPoint(static_cast<float>((left * *I) / 10), y);
      }
    }
  }
}

}  // namespace plant
