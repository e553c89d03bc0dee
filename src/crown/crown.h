#pragma once

#include <cmath>
#include <cstdint>

#include "crown/branch_growth.h"
#include "crown/crown_state.h"
#include "crown/trunk.h"
#include "numeric/counting_loop.h"
#include "numeric/integer_conversion.h"

namespace plant {

// Levels 3 to 7: each doubles the tips through the tip store, and level 7 puts a blossom on each of
// its 32 tips. The end, 7, is fixed when the loop starts.
template <Canvas C, ChanceSource Chance>
void RunLevels(Crown<C, Chance>& crown) {
  CrownState& state = crown.state;
  state.Level = CountingLoop<std::int16_t>(3, 7, 1, [&](std::int16_t Level) {
    crown.checkpoints.Pass();
    state.Level = Level;
    const double LevelParity = Level / 2.0 - TruncateToInteger(Level / 2.0);
    const double tips = std::pow(2.0, static_cast<double>(Level - 2));
    const auto everyTip = [&](auto tipStep) {
      state.NextRecord = 1;
      state.TipIndex = CountingLoop<double>(1, tips, 1, [&](double TipIndex) {
        state.TipIndex = TipIndex;
        tipStep(crown);
      });
    };
    if (LevelParity > 0) everyTip(OddLevelTipStep<C, Chance>);
    if (LevelParity == 0) everyTip(EvenLevelTipStep<C, Chance>);
  });
}

// The scratch-file accesses of one crown: the trunk stores its two tips (4), levels 3 to 6 each load
// and store every tip, 6 accesses a tip for 2 + 4 + 8 + 16 tips (180), and level 7 loads its 32 (64).
inline constexpr std::uint64_t kScratchAccessesPerCrown = 248;

// Where the crowns grow: just above the stem's last dot.
inline Tip CrownBase(double StemCounter) { return {3800, 8000 - StemCounter}; }

// IterationCount crowns over the same base, each from new draws. `PassFactor` is the foliage pass
// loop's exit value, which the shared pass and level variable holds until the first level loop.
template <Canvas C, ChanceSource Chance>
void GrowCrowns(Crown<C, Chance>& crown, double IterationCount, Tip base, double PassFactor) {
  CrownState& state = crown.state;
  state.PassFactor = PassFactor;
  CountingLoop<double>(1, IterationCount, 1, [&](double) {
    crown.checkpoints.Pass();
    crown.canvas.SetPenColour(PaletteColour(10));
    state.TipX = base.x;
    state.TipY = base.y;
    DrawForCrown(crown, RepetitionSeed(crown.chance.ClockSeconds(), state));
    DrawTrunk(crown);
    crown.canvas.SetPenWidth(2);
    RunLevels(crown);
  });
}

}  // namespace plant
