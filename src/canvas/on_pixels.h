#pragma once

#include <concepts>

#include "canvas/raster_canvas.h"

namespace plant {

// Canvases that are pixels underneath: a stage may paint their raster directly, with only the dots
// that change what it shows, instead of plotting every dot in order.
template <class C>
concept OnPixels = requires(C& canvas) {
  { canvas.raster() } -> std::same_as<RasterCanvas&>;
};

}  // namespace plant
