#pragma once

#include "canvas/canvas.h"
#include "plant/leaf_curves.h"
#include "plant/leaf_point.h"
#include "plant/profile_samples.h"

namespace plant {

// The nine veins, each drawn at +h and -h on both leaves at every abscissa, with the pen the pass
// set; outside its interval a vein's dots land far off the canvas.
template <Canvas C>
void DrawVeins(C& canvas, const FoliagePass& pass, const ProfileSamples& samples) {
  DrawLeafCurves(canvas, pass, pass.LeafScale, samples.vein, [] {});
}

}  // namespace plant
