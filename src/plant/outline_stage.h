#pragma once

#include <concepts>

#include "canvas/canvas.h"
#include "canvas/raster_canvas.h"
#include "numeric/counting_loop.h"
#include "plant/leaf_curves.h"
#include "plant/leaf_point.h"
#include "plant/parallel_outlines.h"
#include "plant/profile_samples.h"

namespace plant {

// One outline of both leaves at scale s, in colour 2, set again before every abscissa.
template <Canvas C>
void DrawOutlineAtScale(C& canvas, const FoliagePass& pass, double s, const ProfileSamples& samples) {
  DrawLeafCurves(canvas, pass, s, samples.outline, [&] { canvas.SetPenColour(PaletteColour(2)); });
}

// Canvases that are pixels underneath.
template <class C>
concept OnPixels = requires(C& canvas) {
  { canvas.raster() } -> std::same_as<RasterCanvas&>;
};

// The nested serrated outlines of a pass's two leaves, at scales from 0.4 to LeafScale + 0.2 by
// 0.15: similar copies of one edge about one centre, which fill each leaf. On pixels the scales
// are shared out between two threads, whose dots all have one colour and width, so the order in
// which they land cannot show; any other canvas (a trace) gets every dot in order.
template <Canvas C>
void DrawOutlines(C& canvas, const FoliagePass& pass, const ProfileSamples& samples) {
  if constexpr (OnPixels<C>) {
    DrawOutlinesOnTwoThreads(canvas.raster(), pass, samples);
  } else {
    CountingLoop<double>(0.4, pass.LeafScale + 0.2, 0.15,
                         [&](double OutlineScale) { DrawOutlineAtScale(canvas, pass, OutlineScale, samples); });
  }
}

}  // namespace plant
