#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "crown/crown_state.h"
#include "numeric/counting_loop.h"

namespace plant {

// Each ray point takes its own draw, seeded from the clock, the ray group and the tip.
template <Canvas C, ChanceSource Chance>
float RayDraw(Crown<C, Chance>& crown, std::int16_t GroupIndex) {
  CrownState& state = crown.state;
  state.CrownDraw = crown.chance.ReseededDraw(IndexedSeed(crown.chance.ClockSeconds(), 100, GroupIndex, *state.TipIndex));
  return state.CrownDraw;
}

// A blossom's rays, in the order they are drawn: five groups, each of rays at offsets along the
// branch from 0 to `length`, every ray's points j from 0 to `last`. visit(GroupIndex, offset, j)
// is called for every point.
template <class Visit>
void ForEachRayPoint(double length, double offsetStep, std::int16_t last, Visit&& visit) {
  CountingLoop<std::int16_t>(1, 5, 1, [&](std::int16_t GroupIndex) {
    CountingLoop<double>(0, length, offsetStep, [&](double offset) {
      CountingLoop<std::int16_t>(0, last, 1, [&](std::int16_t j) { visit(GroupIndex, offset, j); });
    });
  });
}

// A blossom pattern's dots, from the draws its ray points took, in order: one work for the
// crown's dots (see Draw). A level-7 ray reaches 18 twips at most in the first pattern (one offset,
// steps of 20) and 27 in the second (three offsets, steps of 10), which bounds the draws.
template <std::size_t kMostDraws>
struct BlossomPatternDots {
  double TipX, TipY, length;
  std::size_t draws;
  float draw[kMostDraws];

  // Takes the pattern's draws, one a ray point, as the crown's generator gives them.
  template <class TakeDraw>
  void TakeDraws(double offsetStep, std::int16_t last, TakeDraw&& take) {
    ForEachRayPoint(length, offsetStep, last, [&](std::int16_t GroupIndex, double, std::int16_t) {
      if (draws == kMostDraws) throw std::logic_error("a blossom has more ray points than a level-7 tip can");
      draw[draws++] = take(GroupIndex);
    });
  }
};

// Five groups of three yellow rays from the tip, up-right, down-left and up-left.
struct FirstBlossomPattern : BlossomPatternDots<5 * 101> {
  // Offsets s from 0 to length, j up to 100 swung by a sine, rays 1 or 1.2 twips a step.
  TwipBox Bounds() const { return {TipX - 220, TipY - 120, TipX + length + 200, TipY + 120}; }
  template <Canvas C>
  void operator()(C& canvas) const {
    std::size_t n = 0;
    ForEachRayPoint(length, 20, 100, [&](std::int16_t, double s, std::int16_t j) {
      const std::int16_t up = j;
      // sin(d) is written at every point; one evaluation gives the same double.
      const double sinDraw = std::sin(static_cast<double>(draw[n++]));
      PlotPoint(canvas, j * sinDraw + s + TipX + up, -up + TipY);
      const double aside = -1.2 * j;
      PlotPoint(canvas, j * sinDraw + s + TipX + aside, -aside + TipY);
      PlotPoint(canvas, j * sinDraw + s + TipX + aside, aside + TipY);
    });
  }
};

// Five groups of yellow ray pairs, one nearly level and one falling steeply.
struct SecondBlossomPattern : BlossomPatternDots<5 * 3 * 13> {
  // j up to 12, 20 twips a step swung by a cosine; t from 0 to length up, the steep ray 12 a step down.
  TwipBox Bounds() const { return {TipX - 240, TipY - length - 12, TipX + 240, TipY + 144}; }
  template <Canvas C>
  void operator()(C& canvas) const {
    std::size_t n = 0;
    ForEachRayPoint(length, 10, 12, [&](std::int16_t, double t, std::int16_t j) {
      const std::int16_t level = j;
      const double cosDraw = std::cos(static_cast<double>(draw[n++]));
      PlotPoint(canvas, TipX + 20 * j * cosDraw, -t - level + TipY);
      const std::int16_t steep = static_cast<std::int16_t>(-12 * j);
      PlotPoint(canvas, TipX + 20 * j * cosDraw, -t - steep + TipY);
    });
  }
};

// The first pattern: its draws are taken here, in order; its dots may be drawn later, on the
// canvas's own thread.
template <Canvas C, ChanceSource Chance>
void DrawFirstBlossomPattern(Crown<C, Chance>& crown) {
  CrownState& state = crown.state;
  crown.canvas.SetPenWidth(4);
  crown.canvas.SetPenColour(PaletteColour(14));
  FirstBlossomPattern pattern{{state.TipX, state.TipY, BranchLength(state, 40), 0, {}}};
  pattern.TakeDraws(20, 100, [&](std::int16_t GroupIndex) { return RayDraw(crown, GroupIndex); });
  Draw(crown.canvas, pattern);
}

// The second pattern, then the red centre.
template <Canvas C, ChanceSource Chance>
void DrawSecondBlossomPatternAndCentre(Crown<C, Chance>& crown) {
  CrownState& state = crown.state;
  crown.canvas.SetPenWidth(4);
  crown.canvas.SetPenColour(PaletteColour(14));
  SecondBlossomPattern pattern{{state.TipX, state.TipY, BranchLength(state, 60), 0, {}}};
  pattern.TakeDraws(10, 12, [&](std::int16_t GroupIndex) { return RayDraw(crown, GroupIndex); });
  Draw(crown.canvas, pattern);
  crown.canvas.SetPenWidth(8);
  crown.canvas.SetPenColour(PaletteColour(4));
  PlotPoint(crown.canvas, state.TipX, state.TipY);
}

}  // namespace plant
