#pragma once

#include <cmath>
#include <cstdint>

namespace plant {

// What a canvas holds of a picture: the picture drawn at `scale`, and of it only the rectangle of
// device pixels whose top-left corner is (left, top), counted from the picture's own. Its pixels are
// those of that rectangle cut from the whole picture drawn at that scale, to the last one; a view of
// the whole picture is the picture. The window's zoom, the page's pinch and the renderer's bands and
// --view are all views.
struct View {
  double scale = 1;
  std::int64_t left = 0, top = 0;
  std::int64_t width = 0, height = 0;  // device pixels

  friend bool operator==(const View&, const View&) = default;
};

// Device pixels for a side of `logical` pixels at `scale`: round(logical * scale), halves away
// from zero.
inline double DeviceSide(double logical, double scale) { return std::round(logical * scale); }

// The whole of a picture of logicalWidth x logicalHeight logical pixels at `scale`.
inline View WholeView(int logicalWidth, int logicalHeight, double scale) {
  return {scale, 0, 0, static_cast<std::int64_t>(DeviceSide(logicalWidth, scale)),
          static_cast<std::int64_t>(DeviceSide(logicalHeight, scale))};
}

}  // namespace plant
