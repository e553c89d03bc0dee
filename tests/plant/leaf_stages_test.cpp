/*
 * Checks the leaf stages of the plant body against fixed counts and exact values: the base stem
 * and its three extensions, the outline stage at each pass, LeafPoint's placement, the fill band's
 * dots and bounds, and the vein samples. Each test draws a stage into a RecordingCanvas, or into a
 * CountingCanvas when only the number of dots matters, and compares what landed. All of them read
 * the shared profile table, so a change to its evaluation shows here as a moved count or a
 * last-bit difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "numeric/counting_loop.h"
#include "numeric/step_window.h"
#include "plant/fill_band.h"
#include "plant/leaf_point.h"
#include "plant/outline_stage.h"
#include "plant/profile_samples.h"
#include "plant/stem.h"
#include "support/recording_canvas.h"

namespace plant {
namespace {

const ProfileSamples& Samples() { return SharedProfileSamples(); }

// For factors 1, 1.45 and 1.9 the second value is 40, about 27.59 and about 21.05.
FoliagePass Pass(double PassFactor) { return {PassFactor, 40 / PassFactor, Epsilon()}; }

TEST(Stem, BaseAndExtensionsEndWhereAndHowTheyShould) {
  testing::RecordingCanvas base;
  DrawBaseStem(base);
  // 121 dots, from y 8000 at the start down to y 6800, with width 8 on the last dot.
  ASSERT_EQ(base.dots.size(), 121u);
  EXPECT_EQ(base.dots.front().y, 8000);
  EXPECT_EQ(base.dots.back().y, 6800);
  EXPECT_EQ(base.dots.back().width, 8);

  const struct {
    double PassFactor;
    std::int16_t PassCounter;
    double exit;
    std::size_t dots;
    float topY;
    std::int16_t width;
  } passes[] = {{1, 0, 3330, 213, 4680, 6}, {1.45, 1, 4820, 362, 3190, 5}, {1.9, 2, 5050, 385, 2960, 4}};
  for (const auto& p : passes) {
    testing::RecordingCanvas canvas;
    // Each extension starts at y 6800, where the base stem ends, and ends at x 3800; its last
    // width falls by one per pass counter, from 6 to 5 to 4.
    EXPECT_EQ(DrawStemExtension(canvas, p.PassFactor, p.PassCounter), p.exit) << p.PassFactor;
    ASSERT_EQ(canvas.dots.size(), p.dots);
    EXPECT_EQ(canvas.dots.front().y, 6800);
    EXPECT_EQ(canvas.dots.back().y, p.topY);
    EXPECT_EQ(canvas.dots.back().x, 3800);
    EXPECT_EQ(canvas.dots.back().width, p.width);
  }
}

// The stage itself, not a loop written beside it: the scales it draws show in its dot count,
// 989 abscissae of 36 dots at each, and in where the outermost outline's dots land.
TEST(OutlineStage, ScalesPerPass) {
  const struct {
    double PassFactor;
    std::uint64_t dots;  // scales x 989 x 36: 266, 183 and 140 scales
    double lastScale;
  } passes[] = {{1, 9470664, 40.1499999999998}, {1.45, 6515532, 27.699999999999914}, {1.9, 4984560, 21.249999999999975}};
  for (const auto& p : passes) {
    const FoliagePass pass = Pass(p.PassFactor);
    // The dot count is checked first on a canvas that only counts; the recorded run then has to
    // reach the same total before it is indexed.
    testing::CountingCanvas counted;
    DrawOutlines(counted, pass, Samples());
    EXPECT_EQ(counted.dots, p.dots) << p.PassFactor;

    testing::RecordingCanvas outermost;
    DrawOutlineAtScale(outermost, pass, p.lastScale, Samples());
    testing::RecordingCanvas recorded;
    DrawOutlines(recorded, pass, Samples());
    ASSERT_EQ(recorded.dots.size(), p.dots);
    const std::size_t perScale = 989 * 36;
    // 35604 dots make up one scale, and stepping by 997 compares 36 of them from the last scale's
    // block against a separate draw at lastScale.
    for (std::size_t i = 0; i < perScale; i += 997) {
      const testing::Dot& drawn = recorded.dots[p.dots - perScale + i];
      EXPECT_EQ(drawn.x, outermost.dots[i].x) << p.PassFactor << " dot " << i;
      EXPECT_EQ(drawn.y, outermost.dots[i].y) << p.PassFactor << " dot " << i;
    }
  }
}

TEST(LeafPoint, PlacesCurvePointsOnBothLeaves) {
  const FoliagePass pass1 = Pass(1);
  const CurveSample& first = Samples().outline.front();
  const CurveSample& at60 = Samples().outline[205];
  // Sample 205 lies near E 60.025 and sample 0 has H[0] just above 20000.
  ASSERT_EQ(Samples().outline.size(), 989u);
  ASSERT_NEAR(at60.E, 60.025, 1e-9);
  EXPECT_EQ(at60.H[0], 33.6639246719909);
  const double H = first.H[0];
  EXPECT_EQ(H, 20000.00000000002);

  const struct {
    const char* what;
    double E, h, s;
    double rightX, leftX, y;
  } cases[] = {
      {"midrib centre", 61.5, 0, 40, 6460, 1140, 7000},
      {"first sample, +H", first.E, H, 0.4, 792.306399999994, 6807.693600000006, 1343.146399999995},
      {"first sample, -H", first.E, -H, 0.4, 12106.013600000006, -4506.013600000006, 12656.853600000006},
      {"E = 60.025 at the smallest scale", at60.E, at60.H[0], 0.4, 6449.8884053264555, NAN, 6990.478405326456},
      {"E = 60.025 at the largest scale", at60.E, at60.H[0], 40.1499999999998, 5445.048684643023, NAN, 6044.269934643024},
  };
  // In every case where leftX is checked, rightX plus leftX is 7600; for example 792.3064 +
  // 6807.6936 = 7600, so the two leaves mirror each other about x 3800. Flipping the sign of h
  // also mirrors y about 7000: 1343.1464 + 12656.8536 = 14000.
  for (const auto& c : cases) {
    const LeafPoints points = LeafPoint(pass1, c.E, c.h, c.s);
    EXPECT_EQ(points.rightX, c.rightX) << c.what;
    if (!std::isnan(c.leftX)) {
      EXPECT_EQ(points.leftX, c.leftX) << c.what;
    }
    EXPECT_EQ(points.y, c.y) << c.what;
  }
}

TEST(FillBand, GridSplitsIntoBandZeroAndResidue) {
  for (double PassFactor : {1.0, 1.45, 1.9}) {
    testing::RecordingCanvas canvas;
    DrawFillBand(canvas, Pass(PassFactor), Samples());
    ASSERT_EQ(canvas.dots.size(), 125388u);
    int inBand = 0, black = 0, residue = 0;
    for (const testing::Dot& dot : canvas.dots) {
      // Colour 0 is checked first, so a black dot counts as black even when its x also falls under
      // the residue bound.
      if (dot.colour == PaletteColour(0)) {
        EXPECT_EQ(dot.x, 0.0f);
        ++black;
      } else if (std::fabs(dot.x) < 1.1e-12) {
        ++residue;
      } else {
        ++inBand;
      }
    }
    // 2 × (2202 + 57536 + 2956) = 125388, so the three kinds account for every dot, and the counts
    // are the same at all three factors.
    EXPECT_EQ(inBand, 2 * 2202) << PassFactor;
    EXPECT_EQ(black, 2 * 57536) << PassFactor;
    EXPECT_EQ(residue, 2 * 2956) << PassFactor;
    EXPECT_EQ(canvas.dots.back().colour, PaletteColour(0)) << "the stage ends on a black dot";
  }
}

TEST(FillBand, BoundsNearBreakpointsComeFromTheWindowArithmetic) {
  const auto& band = Samples().band;
  // E grows by about 0.4 per entry: entry 25 is about 10, entry 75 about 30, and entry 386 about
  // 154.4.
  ASSERT_EQ(band.size(), 387u);
  EXPECT_EQ(band[0].upper, 19999.9);
  EXPECT_EQ(band[0].lower, 20000.1);
  EXPECT_EQ(band[25].E, 10.000000000000004);
  EXPECT_EQ(band[25].lower, 3.0583647505370477);
  EXPECT_EQ(band[25].upper, 3.8444862581180357);
  // Evaluated with glibc's portable pow, as the table is: its FMA variant squares this E one unit
  // lower in the last place, and these bounds would end in ...674145 and ...16858.
  EXPECT_EQ(band[75].E, 29.999999999999957);
  EXPECT_EQ(band[75].lower, -0.299532322536741);
  EXPECT_EQ(band[75].upper, 0.4992980348316822);
  EXPECT_EQ(band.back().E, 154.4000000000011);
}

TEST(Veins, DrawnSamplesPerVein) {
  const struct {
    double firstE, lastE;
    int samples;
  } veins[] = {
      {40.0000000000003, 92.99999999999899, 531},  {60.00000000000058, 102.99999999999842, 431},
      {85.09999999999944, 90.49999999999913, 55},  {70.0000000000003, 118.99999999999751, 491},
      {90.09999999999916, 116.99999999999763, 270}, {95.09999999999887, 131.9999999999968, 370},
      {105.0999999999983, 131.9999999999968, 270},  {126.09999999999711, 128.99999999999696, 30},
      {122.09999999999734, 134.49999999999665, 125},
  };
  // 1581 samples; H holds one half-width per vein, indexed by k.
  const auto& samples = Samples().vein;
  ASSERT_EQ(samples.size(), 1581u);
  int drawnInAll = 0;
  for (std::size_t k = 0; k < std::size(veins); ++k) {
    int drawn = 0;
    double first = NAN, last = NAN;
    // Drawn samples are contiguous at steps of 0.1 in E; for vein 1, (93 − 40) / 0.1 + 1 = 531.
    for (const CurveSample& sample : samples) {
      if (std::fabs(sample.H[k]) > 100) continue;  // far off the canvas
      if (drawn++ == 0) first = sample.E;
      last = sample.E;
    }
    EXPECT_EQ(first, veins[k].firstE) << "vein " << k + 1;
    EXPECT_EQ(last, veins[k].lastE) << "vein " << k + 1;
    EXPECT_EQ(drawn, veins[k].samples) << "vein " << k + 1;
    drawnInAll += drawn;
  }
  // 531 + 431 + 55 + 491 + 270 + 370 + 270 + 30 + 125 = 2573.
  EXPECT_EQ(drawnInAll, 2573);
  // Just below a left breakpoint the shifted step leaks: h a little above FarValue.
  EXPECT_EQ(samples[850].H[2], 20017.99456562306);
  EXPECT_EQ(samples[1260].H[7], 20003.464639105037);
  // Just above one, the half-width is within 1e-5 of 0.
  EXPECT_EQ(samples[400].H[0], 1.0713833816319747e-06);
  EXPECT_EQ(samples[600].H[1], -8.839863707661791e-07);
  EXPECT_EQ(samples[700].H[3], -7.455872466282387e-06);
  // At the first sample every vein's half-width is exactly 20000, far beyond the 100 cut-off, so
  // no vein draws there.
  for (double h : samples[0].H) EXPECT_EQ(h, 20000.0);
}

}  // namespace
}  // namespace plant
