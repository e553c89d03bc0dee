#pragma once

#include <cstdio>

#include "canvas/raster_canvas.h"
#include "picture/output_file.h"
#include "picture/png_writer.h"

namespace plant {

// The canvas as an indexed PNG at its device resolution, row by row straight from its pixels, with
// the palette in the canvas's own order (white first).
void WriteCanvasPng(std::FILE* file, const RasterCanvas& canvas, const PngMetadata& metadata);
// The same into an output file; a failure names the file.
void WriteCanvasPng(OutputFile& file, const RasterCanvas& canvas, const PngMetadata& metadata);

// Pixels per metre for a canvas of this scale: a logical pixel is 1/96 inch.
std::uint32_t PixelsPerMetre(int scale);

}  // namespace plant
