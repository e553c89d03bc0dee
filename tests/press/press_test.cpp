/*
 * Runs whole presses through DrawPlant on counting, tracing and raster canvases. A press goes from
 * the dialog's answer through AskedBy to DrawPlant, with a PressContext that holds the generator
 * and a clock. Freezing the clock makes a picture repeatable, while the generator's state carries
 * over from press to press. The tests check how answers map to crowns, that no scratch file is
 * left, that frozen presses are reproducible, and that culled drawing paints the same pixels as
 * plotting every dot.
 */
#include "press/drawing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "canvas/raster_canvas.h"
#include "canvas/trace_canvas.h"
#include "canvas/trace_digest.h"
#include "support/every_dot_raster.h"
#include "support/stage_digests.h"
#include "support/temporary_directory.h"

namespace plant {
namespace {

// Counts dots and blossom centres (the one red dot of width 8 on each of a crown's 32 tips).
class CrownCountingCanvas {
 public:
  // The pen state is kept so that each later PlotPoint can tell whether it plots a blossom centre.
  void SetPenWidth(std::int16_t width) { width_ = width; }
  void SetPenColour(Rgb colour) { colour_ = colour; }
  void PlotPoint(float, float) {
    ++dots;
    centres += width_ == 8 && colour_ == PaletteColour(4);
  }
  std::uint64_t dots = 0;
  std::uint64_t centres = 0;

 private:
  std::int16_t width_ = 1;
  Rgb colour_{};
};

class PressTest : public ::testing::Test {
 protected:

  // Each call gives a fresh context over the fixture's single generator, with the clock frozen at
  // 43200.25.
  PressContext Context() {
    PressContext context(generator);
    context.clock = Clock::Frozen(43200.25f);
    return context;
  }

  testing::TemporaryDirectory temporary;
  // Declared after temporary because it is built from that directory's path. It points scratch
  // files into that directory, so a test can see whether a press left any behind.
  testing::TmpdirWithin tmpdir{temporary.path()};
  // Shared by every Context of one test, so its state runs on from one case to the next.
  Generator generator;
};

// A press once the dialog has answered, as every front end starts one.
template <Canvas C>
PressOutcome Press(std::string_view answer, C& canvas, PressContext& context) {
  const PressAsked asked = AskedBy(answer);
  // An answer that draws nothing ends as AskedBy says and never touches the canvas. Otherwise the
  // crown count AskedBy read goes to DrawPlant.
  return asked.draws() ? DrawPlant(canvas, asked.IterationCount, context) : PressOutcome{asked.endsAs, {}};
}

TEST_F(PressTest, AnswersDecideHowManyCrownsGrow) {
  const struct {
    const char* answer;
    PressResult result;
    int crowns;
  } cases[] = {{"3", PressResult::kDrawn, 3},         {"-3", PressResult::kDrawn, 3},
               {"2.99", PressResult::kDrawn, 2},      {"", PressResult::kNothingToDraw, 0},
               {"0", PressResult::kNothingToDraw, 0}, {"0.9", PressResult::kNothingToDraw, 0},
               {"-0.5", PressResult::kNothingToDraw, 0}, {"abc", PressResult::kNotANumber, 0}};
  // The sign of an answer is dropped and its fraction cut off: "-3" draws 3 crowns and "2.99"
  // draws 2. Anything under 1 draws nothing, and text that is not a number has its own result.
  for (const auto& c : cases) {
    CrownCountingCanvas canvas;
    PressContext context = Context();
    const PressOutcome outcome = Press(c.answer, canvas, context);
    EXPECT_EQ(outcome.result, c.result) << c.answer;
    // Each crown has 32 blossom centres, so three crowns make 96.
    EXPECT_EQ(canvas.centres, 32u * c.crowns) << c.answer;
    if (c.crowns == 0) {
      EXPECT_EQ(canvas.dots, 0u) << c.answer << ": nothing is drawn";
    }
    EXPECT_TRUE(temporary.Entries().empty()) << c.answer << ": no scratch file is left";
  }
}

std::string Digest(const char* answer, Generator& generator, float clock) {
  TraceDigest digest;
  // Every byte the trace canvas emits goes into the digest. Flush comes before Finish so that
  // bytes the trace still holds are counted.
  TraceCanvas trace([&](std::span<const std::byte> bytes) { digest.Add(bytes); });
  PressContext context(generator);
  context.clock = Clock::Frozen(clock);
  Press(answer, trace, context);
  trace.Flush();
  return digest.Finish();
}

TEST_F(PressTest, AFrozenClockMakesThePictureReproducibleAndTheGeneratorCarriesOver) {
  Generator first, second;
  const std::string once = Digest("2", first, 43200.25f);
  // Two fresh generators at the same frozen clock give equal digests.
  EXPECT_EQ(Digest("2", second, 43200.25f), once);
  // The generator's state outlives the press: the second press grows other crowns over the same body.
  EXPECT_NE(Digest("2", first, 43200.25f), once);
}

// A whole press on pixels paints what plotting every dot in order paints, whatever the answer, the
// clock, the canvas and its scale.
TEST_F(PressTest, PixelsEqualThoseOfEveryDotInOrder) {
  const struct {
    const char* answer;
    float clock;
    int width, height, scale;
  } cases[] = {{"1", 43200.25f, 1024, 768, 1}, {"3", 1234.5f, 333, 222, 2}, {"2", 0, 64, 48, 8},
               {"1", 86399.5f, 1920, 1080, 1}, {"4", 61.25f, 97, 301, 3}};
  for (const auto& c : cases) {
    // Both canvases start with the same size and scale, and each press gets its own fresh
    // generator, so any pixel that differs comes from culling.
    RasterCanvas culled(c.width, c.height, c.scale), full(c.width, c.height, c.scale);
    testing::EveryDotRaster everyDot(full);
    Generator first, second;
    PressContext culledContext(first), fullContext(second);
    culledContext.clock = Clock::Frozen(c.clock);
    fullContext.clock = Clock::Frozen(c.clock);
    ASSERT_EQ(Press(c.answer, culled, culledContext).result, PressResult::kDrawn);
    ASSERT_EQ(Press(c.answer, everyDot, fullContext).result, PressResult::kDrawn);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(culled.width()) * culled.height(); ++i) {
      differing += culled.pixels()[i] != full.pixels()[i];
    }
    EXPECT_EQ(differing, 0u) << c.answer << " at " << c.clock << ", " << c.width << "x" << c.height << " scale " << c.scale;
  }
  // Views deep in the picture, where whole branches, arms and blossoms are left out unseen.
  for (const View view : {View{16, 4600, 2400, 480, 360}, View{32, 8770, 2850, 320, 240}, View{8, 2000, 500, 600, 400}}) {
    RasterCanvas culled(800, 560, view), full(800, 560, view);
    testing::EveryDotRaster everyDot(full);
    Generator first, second;
    PressContext culledContext(first), fullContext(second);
    culledContext.clock = Clock::Frozen(43200.25f);
    fullContext.clock = Clock::Frozen(43200.25f);
    ASSERT_EQ(Press("3", culled, culledContext).result, PressResult::kDrawn);
    ASSERT_EQ(Press("3", everyDot, fullContext).result, PressResult::kDrawn);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(culled.width()) * culled.height(); ++i) {
      differing += culled.pixels()[i] != full.pixels()[i];
    }
    EXPECT_EQ(differing, 0u) << "the view at scale " << view.scale << " from " << view.left << "," << view.top;
  }
}

}  // namespace
}  // namespace plant
