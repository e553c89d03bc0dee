/*
 * Evaluates every leaf profile once at each counted abscissa into the vectors SampledProfiles
 * views: the outline and vein sets of nine curves with their DiagonalFactor products, the fill
 * band's two bounds each shifted by 0.1, the band offsets, and the band indicator built from those
 * bounds and offsets.
 */
#include "plant/profile_samples.h"

#include "numeric/counting_loop.h"
#include "numeric/profile.h"
#include "plant/fill_band_profiles.h"
#include "plant/leaf_point.h"
#include "plant/outline_curves.h"
#include "plant/vein_profiles.h"

namespace plant {
namespace {

CurveSample SampleCurves(double E, const std::array<ProfileTable, 9>& curves, double epsilon) {
  CurveSample sample{E, {}, {}};
  for (std::size_t k = 0; k < curves.size(); ++k) {
    sample.H[k] = Profile(E, curves[k], epsilon);
    sample.HD[k] = sample.H[k] * DiagonalFactor;
  }
  return sample;
}

}  // namespace

SampledProfiles SampleProfiles() {
  const double epsilon = Epsilon();
  SampledProfiles samples;
  CountingLoop<double>(34.4, 158, 0.125, [&](double E) { samples.outline.push_back(SampleCurves(E, kOutlineCurves, epsilon)); });
  CountingLoop<double>(0, 154.5, 0.4, [&](double E) {
    samples.band.push_back({E, Profile(E, kUpperFillProfile, epsilon) - 0.1, Profile(E, kLowerFillProfile, epsilon) + 0.1});
  });
  CountingLoop<double>(-1.1, 15, 0.1, [&](double BandOffset) { samples.bandOffsets.push_back(BandOffset); });
  CountingLoop<double>(0, 158, 0.1, [&](double E) { samples.vein.push_back(SampleCurves(E, kVeinProfiles, epsilon)); });
  // Abscissa-major order: band b and offset o sit at index b * 162 + o, so 387 bands give 62,694
  // values.
  for (const BandSample& band : samples.band) {
    for (double BandOffset : samples.bandOffsets) {
      samples.bandIndicator.push_back(IntervalWindow(BandOffset, band.lower, band.upper, epsilon) * 10);
    }
  }
  return samples;
}

}  // namespace plant
