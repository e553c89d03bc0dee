/*
 * Splits a picture rectangle into bands of whole rows and streams them into a PNG, drawing each
 * band only when the writer first asks for one of its rows. BandRows sets the one band height that
 * BandOf and BandCount share, and WriteBandedPng's row callback swaps in the next band whenever a
 * row falls past the held one.
 */
#include "render/picture_bands.h"

#include <algorithm>
#include <cstring>

#include "picture/canvas_png.h"

namespace plant {
namespace {

// A width of 10000 gives 67108864 / 10000 = 6710 rows; a width above kBandPixels still gets one
// row.
std::int64_t BandRows(std::int64_t width) { return std::max<std::int64_t>(1, kBandPixels / width); }

}  // namespace

View BandOf(const View& rect, std::int64_t n) {
  const std::int64_t rows = BandRows(rect.width), top = n * rows;
  return {rect.scale, rect.left, rect.top + top, rect.width, std::min(rows, rect.height - top)};
}

std::int64_t BandCount(const View& rect) {
  const std::int64_t rows = BandRows(rect.width);
  // Rounds up: a height of 15000 at 6710 rows gives 3 bands, the last of 1580 rows.
  return (rect.height + rows - 1) / rows;
}

void WriteBandedPng(OutputFile& file, std::optional<RasterCanvas>& band, const CanvasSize& picture, const View& rect,
                    const PngMetadata& metadata, const std::function<void(RasterCanvas&, std::int64_t n)>& drawBand) {
  std::int64_t n = 0;
  const auto rows = [&](int y, std::uint8_t* row) {
    // The row's offset within the held band; reaching its height means the rows are asked for in
    // order and the next band begins.
    if (y - (band->top() - rect.top) >= band->height()) {
      band.reset();  // freed before the next is made: one band in memory at a time
      band.emplace(picture.width, picture.height, BandOf(rect, ++n));
      drawBand(*band, n);
    }
    const std::size_t width = static_cast<std::size_t>(rect.width);
    std::memcpy(row, band->pixels() + width * static_cast<std::size_t>(y - (band->top() - rect.top)), width);
  };
  WriteCanvasRowsPng(file, static_cast<int>(rect.width), static_cast<int>(rect.height), rows, metadata);
}

}  // namespace plant
