#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "canvas/raster_canvas.h"
#include "picture/text_chunks.h"

namespace plant {

// The canvas as an indexed PNG at its device resolution, four bits a pixel with the palette in the
// canvas's own order (white first), rows deflated with codes made for them (see DeflateRuns); with
// a pHYs of `pixelsPerMetre` and the texts (iTXt where they are more than ASCII), deflated when
// longer than 256 bytes. The page builds it in memory to hand the browser as a download.
std::vector<std::uint8_t> CanvasPngBytes(const RasterCanvas& canvas, std::uint32_t pixelsPerMetre,
                                         const std::vector<PictureText>& texts);

// The CRC-32 of PNG chunks (and zlib), `bytes` added to `crc` (0 to begin).
std::uint32_t PngCrc32(std::uint32_t crc, std::span<const std::uint8_t> bytes);

}  // namespace plant
