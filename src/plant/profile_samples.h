#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace plant {

// One abscissa of a set of nine curves: each curve's half-width there, and its first product.
struct CurveSample {
  double E;
  std::array<double, 9> H;   // the nine curves' half-widths
  std::array<double, 9> HD;  // H * DiagonalFactor, the first product of the x offset
};

// BandOffset from -1.1 to 15 by 0.1, counted, takes this many values.
inline constexpr std::size_t kBandOffsets = 162;

// One abscissa of the fill band: its two bounds.
struct BandSample {
  double E;
  double upper;  // UpperFillProfile(E) - 0.1
  double lower;  // LowerFillProfile(E) + 0.1
};

// Every profile the leaf stages evaluate depends on the abscissa alone, not on the pass or the scale,
// and the abscissae are the same counted sequences in every pass. So each profile is evaluated once
// per abscissa, exactly as the literal formulas give it, and the stages read the samples.
struct ProfileSamples {
  std::span<const CurveSample> outline;   // E from 34.4 to 158 by 0.125: 989 samples
  std::span<const BandSample> band;       // E from 0 to 154.5 by 0.4: 387 samples
  std::span<const double> bandOffsets;    // BandOffset from -1.1 to 15 by 0.1: 162 values
  std::span<const CurveSample> vein;      // E from 0 to 158 by 0.1: 1581 samples
  // The band indicator IntervalWindow(BandOffset, lower, upper) * 10 at every abscissa and offset,
  // abscissa after abscissa: it depends on neither the pass nor the placement.
  std::span<const double> bandIndicator;
};

// The samples, evaluated now.
struct SampledProfiles {
  std::vector<CurveSample> outline;
  std::vector<BandSample> band;
  std::vector<double> bandOffsets;
  std::vector<CurveSample> vein;
  std::vector<double> bandIndicator;

  ProfileSamples view() const { return {outline, band, bandOffsets, vein, bandIndicator}; }
};
SampledProfiles SampleProfiles();

// The samples every drawing reads: evaluated by SampleProfiles when the program is built (a table
// compiled in, exact to the bit), so that no drawing spends its first milliseconds on them.
const ProfileSamples& SharedProfileSamples();

}  // namespace plant
