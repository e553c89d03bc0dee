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

// Scans a grid of (abscissa, offset) pairs and plots each twice, its x multiplied by the band
// indicator I (sampled once, as the profiles are): points inside the band land on the leaf, the
// rest on x = 0, in black where I is exactly 0 and in colour 10 where a rounding residue is left.
// A black point n (its abscissa), k (its offset) is plotted where drawsBlack(n, k) says so.
template <Canvas C, class DrawsBlack>
void ScanFillBand(C& canvas, const FoliagePass& pass, const ProfileSamples& samples, DrawsBlack&& drawsBlack) {
  if (samples.bandOffsets.size() != kBandOffsets) throw std::logic_error("the band has 162 offsets");
  const double s = pass.LeafScale;
  const double midrib = 7000 / pass.PassFactor;
  // An offset's x shift and height are the same at every abscissa of a pass.
  std::array<double, kBandOffsets> dxOf, yOf;
  for (std::size_t k = 0; k < kBandOffsets; ++k) {
    const double BandOffset = samples.bandOffsets[k];
    dxOf[k] = (BandOffset * DiagonalFactor) * s;
    yOf[k] = midrib - (s * BandOffset) * DiagonalFactor;
  }
  const double* I = samples.bandIndicator.data();
  for (std::size_t n = 0; n < samples.band.size(); ++n) {
    // With the scale in effect equal to LeafScale, LeafPoint's 61.5 * (S - s) is exactly 0.
    const double rightBase = s * samples.band[n].E + 4000;
    const double leftBase = s * samples.band[n].E;
    for (std::size_t k = 0; k < kBandOffsets; ++k, ++I) {
      if (*I == 0 && !drawsBlack(n, k)) continue;
      canvas.SetPenColour(PaletteColour(10));
      const double right = rightBase - dxOf[k];
      const double left = 3600 - (leftBase - dxOf[k]);
      if (*I == 0) {
        canvas.SetPenColour(PaletteColour(0));  // RoundToInteger(I), I being exactly 0
        // (x * I) / 10 with I zero is x * I itself: a zero with the product's sign.
        PlotPoint(canvas, right * *I, yOf[k]);
        PlotPoint(canvas, left * *I, yOf[k]);
      } else {
        PlotPoint(canvas, (right * *I) / 10, yOf[k]);
        PlotPoint(canvas, (left * *I) / 10, yOf[k]);
      }
    }
  }
}

// The fill band: every dot in order; on pixels only those that can change the picture (see
// fill_band_on_pixels.h).
template <Canvas C>
void DrawFillBand(C& canvas, const FoliagePass& pass, const ProfileSamples& samples) {
  if constexpr (OnPixels<C>) {
    DrawFillBandOnPixels(canvas.raster(), pass, samples);
  } else {
    ScanFillBand(canvas, pass, samples, [](std::size_t, std::size_t) { return true; });
  }
}

}  // namespace plant
