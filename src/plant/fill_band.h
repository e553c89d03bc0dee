#pragma once

#include <array>
#include <stdexcept>

#include "canvas/canvas.h"
#include "numeric/step_window.h"
#include "plant/leaf_point.h"
#include "plant/profile_samples.h"

namespace plant {

// Scans a grid of (abscissa, offset) pairs and plots each twice, its x multiplied by the band
// indicator I (sampled once, as the profiles are): points inside the band land on the leaf, the
// rest on x = 0, in black where I is exactly 0 and in colour 10 where a rounding residue is left.
template <Canvas C>
void DrawFillBand(C& canvas, const FoliagePass& pass, const ProfileSamples& samples) {
  const double s = pass.LeafScale;
  const double midrib = 7000 / pass.PassFactor;
  // An offset's x shift and height are the same at every abscissa of a pass.
  std::array<double, kBandOffsets> dxOf, yOf;
  if (samples.bandOffsets.size() != kBandOffsets) throw std::logic_error("the band has 162 offsets");
  for (std::size_t k = 0; k < samples.bandOffsets.size(); ++k) {
    const double BandOffset = samples.bandOffsets[k];
    dxOf[k] = (BandOffset * DiagonalFactor) * s;
    yOf[k] = midrib - (s * BandOffset) * DiagonalFactor;
  }
  const double* I = samples.bandIndicator.data();
  for (const BandSample& sample : samples.band) {
    // With the scale in effect equal to LeafScale, LeafPoint's 61.5 * (S - s) is exactly 0.
    const double rightBase = s * sample.E + 4000;
    const double leftBase = s * sample.E;
    for (std::size_t k = 0; k < samples.bandOffsets.size(); ++k, ++I) {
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

}  // namespace plant
