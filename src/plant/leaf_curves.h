#pragma once

#include <span>

#include "canvas/canvas.h"
#include "plant/leaf_point.h"
#include "plant/profile_samples.h"

namespace plant {

// The four dots of one curve sample: +H and -H on the right leaf, then +H and -H on the left.
// The -H points reuse the +H products: negating a factor negates a product exactly, and a - (-b) is
// a + b to the last bit, so this gives LeafPoint's values without computing them twice.
//   rightBase = (s * E + 4000) + 61.5 * (S - s),  leftBase = s * E + 61.5 * (S - s)
//   HD = H * DiagonalFactor,  midrib = 7000 / PassFactor
template <Canvas C>
inline void PlotLeafPair(C& canvas, double rightBase, double leftBase, double midrib, double H, double HD, double s) {
  const double dx = HD * s;
  const float yPlus = LeafDotHeight<+1>(midrib, s, H);
  const float yMinus = LeafDotHeight<-1>(midrib, s, H);
  canvas.PlotPoint(static_cast<float>(rightBase - dx), yPlus);
  canvas.PlotPoint(static_cast<float>(rightBase + dx), yMinus);
  canvas.PlotPoint(static_cast<float>(3600 - (leftBase - dx)), yPlus);
  canvas.PlotPoint(static_cast<float>(3600 - (leftBase + dx)), yMinus);
}

// A set of nine curves on both leaves at scale s: every sampled abscissa, every curve, four dots.
// `beforeSample` runs before each abscissa's dots (the outlines set their colour there). At the
// pass's own scale 61.5 * (S - s) is exactly 0, and adding it changes no bit.
template <Canvas C, class BeforeSample>
void DrawLeafCurves(C& canvas, const FoliagePass& pass, double s, std::span<const CurveSample> samples,
                    BeforeSample&& beforeSample) {
  const double midrib = 7000 / pass.PassFactor;
  const double scaleShift = 61.5 * (pass.LeafScale - s);
  for (const CurveSample& sample : samples) {
    beforeSample();
    const double sE = s * sample.E;
    const double rightBase = (sE + 4000) + scaleShift;
    const double leftBase = sE + scaleShift;
    for (std::size_t k = 0; k < sample.H.size(); ++k) {
      PlotLeafPair(canvas, rightBase, leftBase, midrib, sample.H[k], sample.HD[k], s);
    }
  }
}

}  // namespace plant
