#include "plant/fill_band_on_pixels.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "plant/fill_band.h"

namespace plant {
namespace {

// Whether every black dot lands on its offset's stamp: its x, a finite number times zero, is a
// zero. From an infinite x it would be NaN and paint nothing, and an earlier black dot at that
// offset would then be the one that paints; every black dot is plotted then.
bool BlackDotsLandAtZero(const FoliagePass& pass, const ProfileSamples& samples) {
  constexpr double kFar = 1e300;  // a sum of a few of these is finite
  for (double BandOffset : samples.bandOffsets) {
    if (!(std::fabs((BandOffset * DiagonalFactor) * pass.LeafScale) < kFar)) return false;
  }
  for (const BandSample& sample : samples.band) {
    if (!(std::fabs(pass.LeafScale * sample.E) < kFar)) return false;
  }
  return true;
}

}  // namespace

void DrawFillBandOnPixels(RasterCanvas& canvas, const FoliagePass& pass, const ProfileSamples& samples) {
  if (!BlackDotsLandAtZero(pass, samples)) {
    ScanFillBand(canvas, pass, samples, [](std::size_t, std::size_t) { return true; });
    return;
  }
  // For each offset, the last abscissa whose point there is black, found from the end: nine in ten
  // points are black, so a few steps back at most. Past the end where an offset has none.
  const std::size_t abscissae = samples.band.size();
  std::array<std::size_t, kBandOffsets> lastBlack;
  for (std::size_t k = 0; k < kBandOffsets; ++k) {
    lastBlack[k] = abscissae;
    for (std::size_t n = abscissae; n-- > 0;) {
      if (samples.bandIndicator[n * kBandOffsets + k] == 0) {
        lastBlack[k] = n;
        break;
      }
    }
  }
  ScanFillBand(canvas, pass, samples, [&](std::size_t n, std::size_t k) { return lastBlack[k] == n; });
}

}  // namespace plant
