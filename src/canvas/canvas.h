#pragma once

#include <concepts>
#include <cstdint>

#include "canvas/palette.h"

namespace plant {

// What every stage draws on: a pen of a width (pixels) and a colour, and round dots at points in
// twips from the client area's top-left corner, y downwards. The drawing stages are templates over
// this, so the 21 million dots of a press go through inline, non-virtual calls.
template <class C>
concept Canvas = requires(C canvas, float x, float y, std::int16_t width, Rgb colour) {
  canvas.SetPenWidth(width);
  canvas.SetPenColour(colour);
  canvas.PlotPoint(x, y);
};

// Plots a dot at (x, y): the coordinates become singles at the moment of plotting.
template <Canvas C>
inline void PlotPoint(C& canvas, double x, double y) {
  canvas.PlotPoint(static_cast<float>(x), static_cast<float>(y));
}

// A rectangle in twips that holds the centres of a work's dots.
struct TwipBox {
  double left, top, right, bottom;
};

// Draws `work`, a small value that draws itself (work(canvas)): at once, or, on a canvas that hands
// its drawing to a thread of its own, by that thread in order. A work that knows where its dots lie
// (work.Bounds()) is not drawn at all on a canvas that can say none of them would show there (a
// view of part of the picture); what it leaves of the pen (work.LeavePen(canvas)) is still done.
template <Canvas C, class Work>
inline void Draw(C& canvas, const Work& work) {
  if constexpr (requires { work.Bounds(); canvas.MightShow(TwipBox{}); }) {
    if (!canvas.MightShow(work.Bounds())) {
      if constexpr (requires { work.LeavePen(canvas); }) work.LeavePen(canvas);
      return;
    }
  }
  if constexpr (requires { canvas.Defer(work); }) {
    canvas.Defer(work);
  } else {
    work(canvas);
  }
}

}  // namespace plant
