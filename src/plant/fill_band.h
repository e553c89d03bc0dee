#pragma once

#include <array>
#include <stdexcept>

#include "canvas/canvas.h"
#include "canvas/on_pixels.h"
#include "numeric/step_window.h"
#include "plant/fill_band_on_pixels.h"
#include "plant/leaf_point.h"
#include "plant/profile_samples.h"

namespace plant {

// The x shift and the height of each band offset: the same at every abscissa of a pass.
struct BandRows {
  std::array<double, kBandOffsets> dx, y;
};
inline BandRows BandRowsOf(const FoliagePass& pass, const ProfileSamples& samples) {
  if (samples.bandOffsets.size() != kBandOffsets) throw std::logic_error("the band has 162 offsets");
  const double s = pass.LeafScale;
  const double midrib = 7000 / pass.PassFactor;
  BandRows rows;
  for (std::size_t k = 0; k < kBandOffsets; ++k) {
    const double BandOffset = samples.bandOffsets[k];
    rows.dx[k] = (BandOffset * DiagonalFactor) * s;
    rows.y[k] = midrib - (s * BandOffset) * DiagonalFactor;
  }
  return rows;
}

// Scans a grid of (abscissa, offset) pairs and plots each twice, its x multiplied by the band
// indicator I (sampled once, as the profiles are): points inside the band land on the leaf, the
// rest on x = 0, in black where I is exactly 0 and in colour 10 where a rounding residue is left.
// On pixels only the dots that can change the picture are plotted (see fill_band_on_pixels.h).
template <Canvas C>
void DrawFillBand(C& canvas, const FoliagePass& pass, const ProfileSamples& samples) {
  if constexpr (OnPixels<C>) {
    DrawFillBandOnPixels(canvas.raster(), pass, samples);
  } else {
    const double s = pass.LeafScale;
    const BandRows rows = BandRowsOf(pass, samples);
    const double* I = samples.bandIndicator.data();
    for (const BandSample& sample : samples.band) {
      // With the scale in effect equal to LeafScale, LeafPoint's 61.5 * (S - s) is exactly 0.
      const double rightBase = s * sample.E + 4000;
      const double leftBase = s * sample.E;
      for (std::size_t k = 0; k < kBandOffsets; ++k, ++I) {
        canvas.SetPenColour(PaletteColour(10));
        const double right = rightBase - rows.dx[k];
        const double left = 3600 - (leftBase - rows.dx[k]);
        if (*I == 0) {
          canvas.SetPenColour(PaletteColour(0));  // RoundToInteger(I), I being exactly 0
          // (x * I) / 10 with I zero is x * I itself: a zero with the product's sign.
          PlotPoint(canvas, right * *I, rows.y[k]);
          PlotPoint(canvas, left * *I, rows.y[k]);
        } else {
          PlotPoint(canvas, (right * *I) / 10, rows.y[k]);
          PlotPoint(canvas, (left * *I) / 10, rows.y[k]);
        }
      }
    }
  }
}

}  // namespace plant
