#pragma once

#include "canvas/canvas.h"
#include "canvas/on_pixels.h"
#include "canvas/raster_canvas.h"
#include "numeric/counting_loop.h"
#include "plant/leaf_curves.h"
#include "plant/leaf_point.h"
#include "plant/outlines_on_pixels.h"
#include "plant/profile_samples.h"

namespace plant {

// One outline of both leaves at scale s, in colour 2, set again before every abscissa.
template <Canvas C>
void DrawOutlineAtScale(C& canvas, const FoliagePass& pass, double s, const ProfileSamples& samples) {
  DrawLeafCurves(canvas, pass, s, samples.outline, [&] { canvas.SetPenColour(PaletteColour(2)); });
}

// The nested serrated outlines of a pass's two leaves, at scales from 0.4 to LeafScale + 0.2 by
// 0.15: similar copies of one edge about one centre, which fill each leaf. On pixels only the dots
// that can show are plotted, on two threads (see outlines_on_pixels.h); any other canvas (a trace,
// a digest) gets every dot, in order.
template <Canvas C>
void DrawOutlines(C& canvas, const FoliagePass& pass, const ProfileSamples& samples) {
  if constexpr (OnPixels<C>) {
    DrawOutlinesOnPixels(canvas.raster(), pass, samples);
  } else {
    CountingLoop<double>(0.4, pass.LeafScale + 0.2, 0.15,
                         [&](double OutlineScale) { DrawOutlineAtScale(canvas, pass, OutlineScale, samples); });
  }
}

}  // namespace plant
