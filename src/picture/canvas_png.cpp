/*
 * Turns a raster canvas into an indexed PNG. Each writer builds a row source and a layout in the
 * canvas palette and passes them to WritePng. The OutputFile writers rethrow any Failed with the
 * file's target as its path.
 */
#include "picture/canvas_png.h"

#include <array>
#include <cmath>
#include <cstring>

namespace plant {

namespace {

void WriteRows(std::FILE* file, int width, int height, const PngRowSource& rows, const PngMetadata& metadata) {
  PngLayout layout;
  layout.width = width;
  layout.height = height;
  layout.palette = RasterCanvas::kPixelColours;
  WritePng(file, layout, rows, metadata);
}

PngRowSource RowsOf(const RasterCanvas& canvas) {
  const std::size_t rowBytes = static_cast<std::size_t>(canvas.width());
  // The lambda holds the canvas by reference, so it may be used only while the canvas lives. Row y
  // begins width × y bytes in: row 3 of a 640-wide canvas starts at byte 1920.
  return [&canvas, rowBytes](int y, std::uint8_t* row) { std::memcpy(row, canvas.pixels() + rowBytes * y, rowBytes); };
}

}  // namespace

void WriteCanvasPng(std::FILE* file, const RasterCanvas& canvas, const PngMetadata& metadata) {
  WriteRows(file, canvas.width(), canvas.height(), RowsOf(canvas), metadata);
}

void WriteCanvasPng(OutputFile& file, const RasterCanvas& canvas, const PngMetadata& metadata) {
  WriteCanvasRowsPng(file, canvas.width(), canvas.height(), RowsOf(canvas), metadata);
}

void WriteCanvasRowsPng(OutputFile& file, int width, int height, const PngRowSource& rows, const PngMetadata& metadata) {
  try {
    WriteRows(file.stream(), width, height, rows, metadata);
  } catch (const Failed& failed) {
    Failure named = failed.failure();
    named.path = file.target();
    throw Failed(std::move(named));
  }
}


}  // namespace plant
