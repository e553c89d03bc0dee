#include "picture/canvas_png.h"

#include <array>
#include <cmath>
#include <cstring>

namespace plant {

void WriteCanvasPng(std::FILE* file, const RasterCanvas& canvas, const PngMetadata& metadata) {
  std::array<Rgb, RasterCanvas::kPaletteSize> palette;
  for (int pixel = 0; pixel < RasterCanvas::kPaletteSize; ++pixel) {
    palette[pixel] = RasterCanvas::ColourOf(static_cast<RasterCanvas::Pixel>(pixel));
  }
  PngLayout layout;
  layout.width = canvas.width();
  layout.height = canvas.height();
  layout.palette = palette;
  const std::size_t rowBytes = static_cast<std::size_t>(canvas.width());
  WritePng(file, layout,
           [&](int y, std::uint8_t* row) { std::memcpy(row, canvas.pixels() + rowBytes * y, rowBytes); }, metadata);
}

void WriteCanvasPng(OutputFile& file, const RasterCanvas& canvas, const PngMetadata& metadata) {
  try {
    WriteCanvasPng(file.stream(), canvas, metadata);
  } catch (const Failed& failed) {
    Failure named = failed.failure();
    named.path = file.target();
    throw Failed(std::move(named));
  }
}


}  // namespace plant
