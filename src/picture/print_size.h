#pragma once

#include <cmath>
#include <cstdint>

namespace plant {

// Pixels per metre for a canvas of this scale, as a picture's pHYs says it: a logical pixel is
// 1/96 inch, so that a picture prints at the size it shows.
inline std::uint32_t PixelsPerMetre(double scale) { return static_cast<std::uint32_t>(std::lround(96.0 * scale / 0.0254)); }

}  // namespace plant
