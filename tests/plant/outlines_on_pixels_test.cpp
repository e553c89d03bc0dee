#include "plant/outlines_on_pixels.h"

#include <gtest/gtest.h>

#include "canvas/raster_canvas.h"
#include "plant/plant_body.h"
#include "support/every_dot_raster.h"

namespace plant {
namespace {

std::size_t DifferingPixels(const RasterCanvas& a, const RasterCanvas& b) {
  const std::size_t pixels = static_cast<std::size_t>(a.width()) * a.height();
  std::size_t differing = 0;
  for (std::size_t i = 0; i < pixels; ++i) differing += a.pixels()[i] != b.pixels()[i];
  return differing;
}

// Only the outline dots that can show, on two threads, paint exactly what every dot in order paints:
// the usual canvas, odd and tiny ones, a canvas below the midribs, sharp scales, and canvases
// larger than the whole drawing.
TEST(OutlinesOnPixels, PaintExactlyWhatEveryDotInOrderPaints) {
  const struct {
    int width, height, scale;
  } canvases[] = {{1024, 768, 1}, {1024, 768, 2}, {1, 1, 1},      {37, 53, 3},     {641, 479, 1},
                  {200, 20, 5},   {300, 200, 8},  {2500, 2000, 1}, {1300, 1000, 2}};
  for (const auto& c : canvases) {
    RasterCanvas culled(c.width, c.height, c.scale);
    RasterCanvas full(c.width, c.height, c.scale);
    testing::EveryDotRaster everyDot(full);
    DrawPlantBody(culled);
    DrawPlantBody(everyDot);
    EXPECT_EQ(DifferingPixels(culled, full), 0u) << c.width << "x" << c.height << " at scale " << c.scale;
  }
}

// A drawing stops only at its checkpoints, never inside the two-thread outline stage: stopped at
// the second checkpoint, both threads have drawn all of the first pass's outlines and nothing more.
TEST(OutlinesOnPixels, AStopComesBetweenStagesNeverInsideOne) {
  RasterCanvas stopped(400, 560);
  Checkpoints stopAtSecond(std::stop_token{}, 2);
  EXPECT_THROW(DrawPlantBody(stopped, stopAtSecond), DrawingStopped);
  EXPECT_EQ(stopAtSecond.passed(), 2u);

  RasterCanvas expected(400, 560);
  testing::EveryDotRaster forwarding(expected);
  DrawBaseStem(forwarding);
  forwarding.SetPenWidth(1);
  DrawOutlines(forwarding, FoliagePass{1, 40, Epsilon()}, SharedProfileSamples());
  EXPECT_EQ(DifferingPixels(stopped, expected), 0u);

  // Stopped at the first checkpoint, no outline has begun: only the base stem shows.
  RasterCanvas stemOnly(400, 560);
  Checkpoints stopAtFirst(std::stop_token{}, 1);
  EXPECT_THROW(DrawPlantBody(stemOnly, stopAtFirst), DrawingStopped);
  RasterCanvas stem(400, 560);
  DrawBaseStem(stem);
  EXPECT_EQ(DifferingPixels(stemOnly, stem), 0u);
}

}  // namespace
}  // namespace plant
