#include "canvas/raster_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// At any scale a side is round(n * scale) device pixels, halves away from zero.
TEST(RasterCanvas, SidesAreRoundedToWholeDevicePixels) {
  const struct {
    int logical;
    double scale;
    int device;
  } cases[] = {{800, 1.5, 1200}, {560, 2.625, 1470}, {800, 0.1, 80}, {5, 0.1, 1}, {15, 0.1, 2}, {3, 1.25, 4}, {7, 8, 56}};
  for (const auto& c : cases) {
    const RasterCanvas canvas(c.logical, c.logical, c.scale);
    EXPECT_EQ(canvas.width(), c.device) << c.logical << " at scale " << c.scale;
    EXPECT_EQ(canvas.height(), c.device) << c.logical << " at scale " << c.scale;
  }
}

// The painted pixels' bounding box: left, top, columns and rows.
struct Box {
  int left = -1, top = -1, columns = 0, rows = 0;
  bool operator==(const Box&) const = default;
};
Box PaintedBox(const RasterCanvas& canvas) {
  int left = canvas.width(), top = canvas.height(), right = -1, bottom = -1;
  for (int row = 0; row < canvas.height(); ++row) {
    for (int column = 0; column < canvas.width(); ++column) {
      if (canvas.pixel(column, row) == kWhite) continue;
      left = std::min(left, column), right = std::max(right, column);
      top = std::min(top, row), bottom = std::max(bottom, row);
    }
  }
  return right < 0 ? Box{} : Box{left, top, right - left + 1, bottom - top + 1};
}

// At a scale that is not whole, a dot of width w is the round stamp max(1, round(w * scale)) pixels
// across, the very stamp a pen that wide draws at scale 1, its top-left corner the dot's centre
// (scale / 15 pixels a twip) less half the stamp, to the nearest pixel.
TEST(RasterCanvas, DotsAtAnyScaleAreWholeStampsAtTheirNearestPlace) {
  const struct {
    int width;
    double scale;
    float x, y;  // twips
    Box box;
  } cases[] = {
      {1, 1.5, 150, 150, {14, 14, 2, 2}},       // 15 - 1 + 0.5, floored
      {1, 2.625, 150, 170, {25, 28, 3, 3}},     // 26.25 - 1.5 + 0.5 and 29.75 - 1.5 + 0.5
      {4, 1.5, 300, 300, {27, 27, 6, 6}},       // 30 - 3 + 0.5
      {2, 1.25, 310, 310, {24, 24, 3, 3}},      // round(2.5) is 3: 25.83 - 1.5 + 0.5
      {8, 2.625, 610, 610, {96, 96, 21, 21}},   // 106.75 - 10.5 + 0.5
      {1, 0.1, 1507, 1507, {10, 10, 1, 1}},     // never less than one pixel
      {4, 0.1, 1507, 1507, {10, 10, 1, 1}},
      {15, 0.1, 1500, 1500, {9, 9, 2, 2}},      // round(1.5) is 2: 10 - 1 + 0.5
      {1, 1.5, 157, 142, {15, 13, 2, 2}},       // 15.7 - 0.5 and 14.2 - 0.5
  };
  for (const auto& c : cases) {
    RasterCanvas canvas(200, 200, c.scale), whole(200, 200);
    for (RasterCanvas* each : {&canvas, &whole}) each->SetPenColour(PaletteColour(10));
    canvas.SetPenWidth(static_cast<std::int16_t>(c.width));
    canvas.PlotPoint(c.x, c.y);
    EXPECT_EQ(PaintedBox(canvas), c.box) << "width " << c.width << " at scale " << c.scale;
    // The same stamp as the whole-number pen of that size draws, placed on the same pixel.
    whole.SetPenWidth(static_cast<std::int16_t>(c.box.columns));
    whole.PlotPoint(static_cast<float>((c.box.left + c.box.columns / 2.0) * 15), static_cast<float>((c.box.top + c.box.rows / 2.0) * 15));
    ASSERT_EQ(PaintedBox(whole), c.box);
    for (int row = 0; row < c.box.rows; ++row) {
      for (int column = 0; column < c.box.columns; ++column) {
        EXPECT_EQ(canvas.pixel(c.box.left + column, c.box.top + row), whole.pixel(c.box.left + column, c.box.top + row))
            << "width " << c.width << " at scale " << c.scale << ": " << column << "," << row;
      }
    }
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
  // At scales that are not whole too, far points and NaN paint nothing, shared or not.
  for (const double scale : {0.1, 1.5, 2.625}) {
    RasterCanvas scaled(100, 80, scale);
    scaled.SetPenColour(PaletteColour(4));
    for (const std::int16_t width : {1, 8}) {
      scaled.SetPenWidth(width);
      for (const auto& [x, y] : {std::pair{-500000.0f, 560000.0f}, {1e30f, -1e30f}, {2e9f, 600.0f}, {NAN, 600.0f}}) {
        scaled.PlotPoint(x, y);
        scaled.PlotPointShared(x, y);
        scaled.PlotRunShared(&x, &y, 1);
      }
    }
    EXPECT_EQ(PaintedPixels(scaled), 0) << "at scale " << scale;
  }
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
  EXPECT_THROW(RasterCanvas(16384, 16385), std::invalid_argument);  // one pixel more than a canvas holds
  EXPECT_NO_THROW(RasterCanvas(16384, 16384));
  EXPECT_THROW(RasterCanvas(4, 4, 0.1), std::invalid_argument);  // 0.4 is no pixel
  for (const double scale : {0.09, 64.01, double(NAN)}) EXPECT_THROW(RasterCanvas(10, 10, scale), std::invalid_argument);
  RasterCanvas canvas(10, 10);
  EXPECT_THROW(canvas.SetPenWidth(0), std::invalid_argument);
  // A stamp is at most 1024 device pixels across, whatever the scale.
  EXPECT_NO_THROW(canvas.SetPenWidth(1024));
  EXPECT_THROW(canvas.SetPenWidth(1025), std::invalid_argument);
  RasterCanvas sharp(10, 10, 8);
  EXPECT_NO_THROW(sharp.SetPenWidth(128));
  EXPECT_THROW(sharp.SetPenWidth(129), std::invalid_argument);
  RasterCanvas fine(10, 10, 1.5);
  EXPECT_NO_THROW(fine.SetPenWidth(682));  // 1023 pixels across
  EXPECT_THROW(fine.SetPenWidth(683), std::invalid_argument);  // 1024.5, rounded up to 1025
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
