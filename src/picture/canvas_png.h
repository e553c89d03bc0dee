#pragma once

#include <cstdio>

#include "canvas/raster_canvas.h"
#include "picture/output_file.h"
#include "picture/png_writer.h"
#include "picture/print_size.h"

namespace plant {

// The canvas as an indexed PNG at its device resolution, row by row straight from its pixels, with
// the palette in the canvas's own order (white first).
void WriteCanvasPng(std::FILE* file, const RasterCanvas& canvas, const PngMetadata& metadata);
// The same into an output file; a failure names the file.
void WriteCanvasPng(OutputFile& file, const RasterCanvas& canvas, const PngMetadata& metadata);
// A picture of width x height device pixels in the canvas's palette, its rows (a pixel a byte, as
// the canvas holds them) from `rows`, top row first; a failure names the file.
void WriteCanvasRowsPng(OutputFile& file, int width, int height, const PngRowSource& rows, const PngMetadata& metadata);


}  // namespace plant
