#include "canvas/raster_canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "canvas/canvas.h"

namespace plant {
namespace {

constexpr RasterCanvas::Pixel kWhite = RasterCanvas::kWhite;

int PaintedPixels(const RasterCanvas& canvas) {
  int painted = 0;
  for (int row = 0; row < canvas.height(); ++row)
    for (int column = 0; column < canvas.width(); ++column) painted += canvas.pixel(column, row) != kWhite;
  return painted;
}

// A dot of width w covers a round stamp w pixels across: whole squares up to 2, a disc beyond.
TEST(RasterCanvas, DotsCoverRoundStampsOfThePenWidth) {
  const struct {
    int width;
    int scale;
    int pixels;
  } cases[] = {{1, 1, 1}, {2, 1, 4}, {4, 1, 12}, {8, 1, 52}, {1, 2, 4}, {4, 2, 52}};
  for (const auto& c : cases) {
    RasterCanvas canvas(40, 40, c.scale);
    canvas.SetPenColour(PaletteColour(10));
    canvas.SetPenWidth(static_cast<std::int16_t>(c.width));
    canvas.PlotPoint(300, 300);
    EXPECT_EQ(PaintedPixels(canvas), c.pixels) << "width " << c.width << " at scale " << c.scale;
  }
}

// The blossoms' width-4 dot, written out for speed, has the shape the general stamp gives: a disc
// without its corners.
TEST(RasterCanvas, WidthFourDotIsADiscWithoutCorners) {
  RasterCanvas canvas(20, 20);
  canvas.SetPenColour(PaletteColour(14));
  canvas.SetPenWidth(4);
  canvas.PlotPoint(150, 150);  // the stamp's top-left pixel is (8, 8)
  const char* expected[] = {".XX.", "XXXX", "XXXX", ".XX."};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(canvas.pixel(8 + column, 8 + row) != kWhite, expected[row][column] == 'X') << row << "," << column;
    }
  }
}

TEST(RasterCanvas, MapsFifteenTwipsToAPixelAndPaintsInPenColour) {
  RasterCanvas canvas(100, 100);
  canvas.SetPenColour(PaletteColour(10));
  canvas.PlotPoint(0, 150);  // the fill band's black dots land in the leftmost column like this
  canvas.PlotPoint(30 * 15 + 7, 40 * 15);
  EXPECT_EQ(canvas.colour(0, 10), PaletteColour(10));
  EXPECT_EQ(canvas.colour(30, 40), PaletteColour(10));
  EXPECT_EQ(PaintedPixels(canvas), 2);
}

TEST(RasterCanvas, ClipsAtTheEdgesAndIgnoresFarPoints) {
  RasterCanvas canvas(100, 80);
  canvas.SetPenColour(PaletteColour(4));
  canvas.SetPenWidth(1);
  canvas.PlotPoint(-500000, 560000);  // half a million twips off: nothing, and no error
  canvas.PlotPoint(1e30f, -1e30f);
  EXPECT_EQ(PaintedPixels(canvas), 0);
  canvas.SetPenWidth(8);
  canvas.PlotPoint(-20, 600);  // centre just outside the left edge: part of the dot shows
  const int partial = PaintedPixels(canvas);
  EXPECT_GT(partial, 0);
  EXPECT_LT(partial, 52);
  canvas.PlotPoint(100 * 15 + 20, 80 * 15 + 20);  // just beyond the far corner
  EXPECT_GT(PaintedPixels(canvas), partial);
}

// A canvas narrower or shorter than the dot gets the part of the dot that falls on it, as a large
// canvas shows it, and nothing spills into the next row or past the end.
TEST(RasterCanvas, ClipsDotsWiderThanTheCanvas) {
  constexpr int kMargin = 20;  // pixels of the large canvas around the small one
  for (const auto& [width, height] : {std::pair{1, 1}, {3, 3}, {2, 5}, {5, 2}, {64, 1}, {1, 64}}) {
    for (int column = -3; column <= width + 3; ++column) {
      for (int row = -3; row <= height + 3; ++row) {
        RasterCanvas small(width, height), large(width + 2 * kMargin, height + 2 * kMargin);
        for (RasterCanvas* canvas : {&small, &large}) {
          canvas->SetPenColour(PaletteColour(4));
          canvas->SetPenWidth(4);
        }
        // Centres 7 twips into a pixel, far from any rounding boundary.
        small.PlotPoint(column * 15 + 7, row * 15 + 7);
        large.PlotPoint((column + kMargin) * 15 + 7, (row + kMargin) * 15 + 7);
        for (int r = 0; r < height; ++r) {
          for (int c = 0; c < width; ++c) {
            ASSERT_EQ(small.pixel(c, r), large.pixel(c + kMargin, r + kMargin))
                << width << "x" << height << " canvas, dot at " << column << "," << row << ": pixel " << c << "," << r;
          }
        }
      }
    }
  }
}

TEST(RasterCanvas, RefusesSizesItCannotHold) {
  EXPECT_THROW(RasterCanvas(0, 10), std::invalid_argument);
  EXPECT_THROW(RasterCanvas(10, 10, 0), std::invalid_argument);
  EXPECT_THROW(RasterCanvas(16384, 10, 2), std::invalid_argument);  // 32768 device pixels across
  RasterCanvas canvas(10, 10);
  EXPECT_THROW(canvas.SetPenWidth(0), std::invalid_argument);
  // A stamp is at most 1024 device pixels across, whatever the scale.
  EXPECT_NO_THROW(canvas.SetPenWidth(1024));
  EXPECT_THROW(canvas.SetPenWidth(1025), std::invalid_argument);
  RasterCanvas sharp(10, 10, 8);
  EXPECT_NO_THROW(sharp.SetPenWidth(128));
  EXPECT_THROW(sharp.SetPenWidth(129), std::invalid_argument);
}

TEST(RasterCanvas, PenSettingsAloneLeaveTheCanvasWhite) {
  RasterCanvas canvas(20, 20);
  canvas.SetPenColour(PaletteColour(14));
  canvas.SetPenWidth(8);
  EXPECT_EQ(PaintedPixels(canvas), 0);
}

TEST(RasterCanvas, LaterDotsCoverEarlierOnes) {
  RasterCanvas canvas(20, 20);
  canvas.SetPenColour(PaletteColour(10));
  canvas.PlotPoint(150, 150);
  canvas.SetPenColour(PaletteColour(0));
  canvas.PlotPoint(150, 150);
  EXPECT_EQ(canvas.colour(10, 10), PaletteColour(0));
}

// A fresh canvas is white, every palette colour has its own pixel value, and the pen refuses
// colours outside the palette.
TEST(RasterCanvas, StartsWhiteAndKeepsEveryPaletteColourApart) {
  RasterCanvas canvas(16, 1);
  EXPECT_EQ(PaintedPixels(canvas), 0);
  EXPECT_EQ(canvas.colour(5, 0), PaletteColour(15));
  for (std::int16_t index = 0; index < 16; ++index) {
    canvas.SetPenColour(PaletteColour(index));
    canvas.PlotPoint(index * 15.0f, 0);
  }
  for (std::int16_t index = 0; index < 16; ++index) EXPECT_EQ(canvas.colour(index, 0), PaletteColour(index)) << index;
  EXPECT_THROW(canvas.SetPenColour(Rgb{1, 2, 3}), std::invalid_argument);
}

TEST(Palette, UsedColoursAndRange) {
  EXPECT_EQ(PaletteColour(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(PaletteColour(2), (Rgb{0, 128, 0}));
  EXPECT_EQ(PaletteColour(4), (Rgb{128, 0, 0}));
  EXPECT_EQ(PaletteColour(10), (Rgb{0, 255, 0}));
  EXPECT_EQ(PaletteColour(14), (Rgb{255, 255, 0}));
  EXPECT_THROW(PaletteColour(16), std::out_of_range);
  EXPECT_THROW(PaletteColour(-1), std::out_of_range);
}

}  // namespace
}  // namespace plant
