#pragma once

#include <cmath>
#include <cstdint>

#include "crown/blossoms.h"
#include "crown/crown_state.h"
#include "numeric/counting_loop.h"

namespace plant {

// How far a curved branch has risen at s: with slope CrownDraw, pulled down by 300 sin(s / 550).
inline double CurvedBranchRise(float CrownDraw, double s) { return CrownDraw * s - std::sin(s / 550) * 300; }

// The dots of the three branches: each a small value that draws its branch wherever the crown's
// dots are drawn (see Draw), from what the tip step knew when it began the branch.
struct CurvedBranchDots {
  float CrownDraw;
  double length, TipX, TipY;
  // s from 0 to length; the rise within the slope's reach and 300 either way.
  TwipBox Bounds() const {
    const double rise = std::fabs(static_cast<double>(CrownDraw)) * length + 300;
    return {TipX, TipY - rise, TipX + length, TipY + rise};
  }
  template <Canvas C>
  void operator()(C& canvas) const {
    CountingLoop<double>(0, length, 10, [&](double s) { PlotPoint(canvas, s + TipX, -CurvedBranchRise(CrownDraw, s) + TipY); });
  }
};

struct WavyBranchDots {
  double length, TipX, TipY;
  TwipBox Bounds() const { return {TipX - 40, TipY - length, TipX + 40, TipY}; }
  template <Canvas C>
  void operator()(C& canvas) const {
    CountingLoop<double>(0, length, 10, [&](double t) {
      const double w = std::cos(t / 150) * 40;  // swinging 40 twips to either side
      PlotPoint(canvas, TipX + w, -t + TipY);
    });
  }
};

struct StraightBranchDots {
  float CrownDraw;
  double from, TipX, TipY;
  // s from `from` (at most 0) to 0, the height within the slope's reach of it.
  TwipBox Bounds() const {
    const double rise = std::fabs(static_cast<double>(CrownDraw) * from);
    return {TipX + from, TipY - rise, TipX, TipY + rise};
  }
  template <Canvas C>
  void operator()(C& canvas) const {
    CountingLoop<double>(from, 0, 10, [&](double s) {
      const double h = -CrownDraw * s;
      PlotPoint(canvas, s + TipX, -h + TipY);
    });
  }
};

// A branch running right and rising with slope CrownDraw, pulled down by 300 sin(s / 550). Its end
// takes the counter's exit value, one step beyond its last point, and the last point's rise.
template <Canvas C, ChanceSource Chance>
Tip DrawCurvedBranch(Crown<C, Chance>& crown) {
  CrownState& state = crown.state;
  const double length = BranchLength(state, 750);
  Draw(crown.canvas, CurvedBranchDots{state.CrownDraw, length, state.TipX, state.TipY});
  double last = 0;
  const double sEnd = CountingLoop<double>(0, length, 10, [&](double s) { last = s; });
  return {sEnd + state.TipX, -CurvedBranchRise(state.CrownDraw, last) + state.TipY};
}

// The start of every tip step: a fresh draw seeded from the clock (times 200 at odd levels, 100 at
// even ones), the level and the tip, then the tip itself from the store.
template <Canvas C, ChanceSource Chance>
void BeginTipStep(Crown<C, Chance>& crown, std::int16_t clockFactor, TipSet from) {
  CrownState& state = crown.state;
  DrawForCrown(crown, IndexedSeed(crown.chance.ClockSeconds(), clockFactor, *state.Level, *state.TipIndex));
  const Tip tip = crown.store.LoadTip(from, *state.TipIndex);
  state.TipX = tip.x;
  state.TipY = tip.y;
}

// Odd levels 3 and 5: a curved branch and a wavy one from every tip, into the second tip set.
// Level 7: a blossom on every tip, and nothing written.
template <Canvas C, ChanceSource Chance>
void OddLevelTipStep(Crown<C, Chance>& crown) {
  CrownState& state = crown.state;
  BeginTipStep(crown, 200, TipSet::kTipSet1);
  if (*state.Level == 7) {
    DrawFirstBlossomPattern(crown);
    DrawSecondBlossomPatternAndCentre(crown);
    return;
  }
  crown.store.StoreTip(TipSet::kTipSet2, state.NextRecord, DrawCurvedBranch(crown));

  // The wavy branch rises straight up, swinging to either side; its end leaves the swing out.
  state.NextRecord = static_cast<std::int16_t>(state.NextRecord + 1);
  const double length = BranchLength(state, 750);
  Draw(crown.canvas, WavyBranchDots{length, state.TipX, state.TipY});
  const double tEnd = CountingLoop<double>(0, length, 10, [](double) {});
  state.TipY = -tEnd + state.TipY;
  crown.store.StoreTip(TipSet::kTipSet2, state.NextRecord, {state.TipX, state.TipY});
  state.NextRecord = static_cast<std::int16_t>(state.NextRecord + 1);
}

// Even levels 4 and 6: a curved branch to the right and a straight one to the left from every tip,
// into the first tip set.
template <Canvas C, ChanceSource Chance>
void EvenLevelTipStep(Crown<C, Chance>& crown) {
  CrownState& state = crown.state;
  const std::int16_t Level = *state.Level;
  BeginTipStep(crown, 100, TipSet::kTipSet2);

  crown.store.StoreTip(TipSet::kTipSet1, state.NextRecord, DrawCurvedBranch(crown));
  state.NextRecord = static_cast<std::int16_t>(state.NextRecord + 1);

  const double leftEnd = BranchLength(state, -750);
  Draw(crown.canvas, StraightBranchDots{state.CrownDraw, leftEnd, state.TipX, state.TipY});
  // The stored end is the branch's far end, its first point; -750 * CrownDraw is a single product.
  const float slopeProduct = -750 * state.CrownDraw;
  crown.store.StoreTip(TipSet::kTipSet1, state.NextRecord,
                       {leftEnd + state.TipX, (slopeProduct * state.LengthFactor) / (Level / 3.5) + state.TipY});
  state.NextRecord = static_cast<std::int16_t>(state.NextRecord + 1);
}

}  // namespace plant
