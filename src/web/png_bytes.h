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
// canvas's own order (white first), rows deflated by runs; with a pHYs of `pixelsPerMetre` and the
// texts (iTXt where they are more than ASCII), deflated when longer than 256 bytes. The page
// builds it in memory to hand the browser as a download.
std::vector<std::uint8_t> CanvasPngBytes(const RasterCanvas& canvas, std::uint32_t pixelsPerMetre,
                                         const std::vector<PngText>& texts);

struct PngTextChunks {
  std::vector<PngText> texts;  // every tEXt, zTXt and iTXt in file order, as UTF-8
};

// The texts of a PNG from outside, read strictly: the signature, every chunk's length and CRC, the
// header first and the end last; at most `mostTextBytes` of text after inflating, in all. The image
// data is not decoded: nothing of it is needed to redraw a picture from its recipe. Throws Failed
// (reading the picture `name`): empty, not a PNG, ending early, damaged, or too much text.
PngTextChunks ReadPngTextChunks(std::span<const std::uint8_t> png, std::size_t mostTextBytes, const std::string& name);

}  // namespace plant
