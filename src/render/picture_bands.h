#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "canvas/raster_canvas.h"
#include "canvas/view.h"
#include "picture/output_file.h"
#include "picture/png_writer.h"
#include "press/option_rules.h"

namespace plant {

// A picture larger than memory should hold (a poster) is drawn and written a band of whole rows at a
// time: each band a view of the picture, drawn again from its recipe, so that its pixels are those
// of the whole picture there. At most kBandPixels are held (64 MiB, a byte a pixel), or a single
// row where one is longer; with the PNG's own row buffers the renderer then stays under 256 MB.
inline constexpr std::int64_t kBandPixels = std::int64_t{1} << 26;
// Rows are held whole, and written whole: a picture written in bands is at most this wide.
inline constexpr std::int64_t kMostBandedWidth = kBandPixels;

// The rows of `rect` in band `n` (from 0), each band of the same height but the last.
View BandOf(const View& rect, std::int64_t n);
std::int64_t BandCount(const View& rect);

// Writes `rect` of the picture of `picture`'s logical size as a PNG, top band first. `band` holds
// band 0, drawn; each further band takes its place, the one before freed first, and `drawBand`
// draws it. What drawBand throws ends the writing and comes through.
void WriteBandedPng(OutputFile& file, std::optional<RasterCanvas>& band, const CanvasSize& picture, const View& rect,
                    const PngMetadata& metadata, const std::function<void(RasterCanvas&, std::int64_t n)>& drawBand);

}  // namespace plant
