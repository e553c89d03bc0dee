#pragma once

#include <cmath>
#include <cstdint>

#include "crown/crown_state.h"
#include "numeric/counting_loop.h"

namespace plant {

// How far the right arm has risen at s: a quarter of s, pulled down by 200 sin(s / 550).
inline double RightArmRise(std::int16_t s) { return s / 4.0 - std::sin(s / 550.0) * 200; }

// Where either arm's dots lie: s from 0 to 1750 twips out by sigma, and rising between -200 and
// 437.5 + 200.
inline TwipBox ArmBounds(double sigma, double TipX, double TipY) {
  const double reach = 1750 * sigma;
  return {TipX + std::fmin(0.0, reach), TipY - 637.5, TipX + std::fmax(0.0, reach), TipY + 200};
}

// The trunk's two arms as works for the crown's dots (see Draw). Each spreads by sigma, the sine
// of the crown's draw, computed once: every use computes it the same way.
struct RightArmDots {
  double sigma, TipX, TipY;
  TwipBox Bounds() const { return ArmBounds(sigma, TipX, TipY); }
  // The arm sets the pen at each dot, and the left arm draws with it.
  template <Canvas C>
  void LeavePen(C& canvas) const {
    canvas.SetPenWidth(2);
  }
  template <Canvas C>
  void operator()(C& canvas) const {
    CountingLoop<std::int16_t>(0, 1750, 10, [&](std::int16_t s) {
      canvas.SetPenWidth(2);
      PlotPoint(canvas, s * sigma + TipX, -RightArmRise(s) + TipY);
    });
  }
};

struct LeftArmDots {
  double sigma, TipX, TipY;
  TwipBox Bounds() const { return ArmBounds(-sigma, TipX, TipY); }
  template <Canvas C>
  void operator()(C& canvas) const {
    CountingLoop<std::int16_t>(-1750, 0, 10, [&](std::int16_t s) {
      const double h = -s / 4.0 + std::sin(s / 550.0) * 200;
      PlotPoint(canvas, s * sigma + TipX, -h + TipY);
    });
  }
};

// The trunk: two arms from the crown base that sag, then rise about 445 twips while they spread by
// the sine of the draw; their ends become the two tips of the first tip set.
template <Canvas C, ChanceSource Chance>
void DrawTrunk(Crown<C, Chance>& crown) {
  CrownState& state = crown.state;
  const double sigma = std::sin(static_cast<double>(state.CrownDraw));
  Draw(crown.canvas, RightArmDots{sigma, state.TipX, state.TipY});
  // The first tip takes the counter's exit value, one step beyond the arm's last point, and that
  // point's rise.
  std::int16_t last = 0;
  const std::int16_t rightEnd = CountingLoop<std::int16_t>(0, 1750, 10, [&](std::int16_t s) { last = s; });
  crown.store.StoreTip(TipSet::kTipSet1, 1, {rightEnd * sigma + state.TipX, -RightArmRise(last) + state.TipY});

  Draw(crown.canvas, LeftArmDots{sigma, state.TipX, state.TipY});
  // The second tip's y is -1750 / 4, without the arm's sine term.
  crown.store.StoreTip(TipSet::kTipSet1, 2, {sigma * (-1750) + state.TipX, -437.5 + state.TipY});
}

}  // namespace plant
