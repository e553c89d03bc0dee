#pragma once

#include <cstdint>

#include "canvas/palette.h"
#include "canvas/raster_canvas.h"

namespace plant::testing {

// Forwards to a raster canvas, but as a type of its own, so a drawing plots every dot in order on
// it, as it does on a trace, instead of only the outline dots that can show, on two threads.
class EveryDotRaster {
 public:
  explicit EveryDotRaster(RasterCanvas& canvas) : canvas_(canvas) {}
  void SetPenWidth(std::int16_t width) { canvas_.SetPenWidth(width); }
  void SetPenColour(Rgb colour) { canvas_.SetPenColour(colour); }
  void PlotPoint(float x, float y) { canvas_.PlotPoint(x, y); }

 private:
  RasterCanvas& canvas_;
};

}  // namespace plant::testing
