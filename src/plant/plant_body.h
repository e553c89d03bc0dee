#pragma once

#include <cstdint>

#include "canvas/canvas.h"
#include "numeric/counting_loop.h"
#include "numeric/step_window.h"
#include "numeric/stopping.h"
#include "plant/fill_band.h"
#include "plant/leaf_point.h"
#include "plant/outline_stage.h"
#include "plant/profile_samples.h"
#include "plant/stem.h"
#include "plant/veins.h"

namespace plant {

// What the plant body hands on: the stem counter's value after the last stem extension (5050),
// which places the crown's base, and the pass counter's value after the pass loop (2.35), which
// the crown's first seed reads.
struct PlantBodyExit {
  double StemCounter = 0;
  double PassFactor = 0;
};

// The stem and three foliage passes, each a mirrored pair of leaves and a stem extension; the
// leaves get smaller and higher from pass to pass. `leaves` draws a pass's three leaf stages
// (outlines, fill band, veins).
template <Canvas C, class LeafStages>
PlantBodyExit DrawPlantBodyWith(C& canvas, LeafStages&& leaves) {
  DrawBaseStem(canvas);
  PlantBodyExit exit;
  std::int16_t PassCounter = 0;
  const double epsilon = Epsilon();
  exit.PassFactor = CountingLoop<double>(1, 2, 0.45, [&](double PassFactor) {
    canvas.SetPenWidth(1);
    leaves(FoliagePass{PassFactor, 40 / PassFactor, epsilon});
    exit.StemCounter = DrawStemExtension(canvas, PassFactor, PassCounter);
    PassCounter = static_cast<std::int16_t>(PassCounter + 1);
  });
  return exit;
}

// The plant body as the program draws it: profiles read from their samples. A stop can come
// before each pass's outlines and before the rest of its leaves.
template <Canvas C>
PlantBodyExit DrawPlantBody(C& canvas, Checkpoints& checkpoints) {
  const ProfileSamples& samples = SharedProfileSamples();
  return DrawPlantBodyWith(canvas, [&](const FoliagePass& pass) {
    checkpoints.Pass();
    DrawOutlines(canvas, pass, samples);
    checkpoints.Pass();
    DrawFillBand(canvas, pass, samples);
    canvas.SetPenWidth(1);
    canvas.SetPenColour(PaletteColour(10));
    DrawVeins(canvas, pass, samples);
  });
}

template <Canvas C>
PlantBodyExit DrawPlantBody(C& canvas) {
  Checkpoints never;
  return DrawPlantBody(canvas, never);
}

}  // namespace plant
