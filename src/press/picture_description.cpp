/*
 * Builds the Russian description of a kept picture from its recipe: the press count with its noun
 * declined, the crown counts of at most the first ten presses and how many more there are, then
 * the canvas size and scale.
 */
#include "press/picture_description.h"

#include <algorithm>
#include <cstddef>

#include "press/answer.h"
#include "press/option_rules.h"

namespace plant {
namespace {

// "нажатие", "нажатия" or "нажатий", as Russian has it after the number.
std::string PressesInRussian(std::size_t presses) {
  const std::size_t last = presses % 10, lastTwo = presses % 100;
  // Only 11 to 14 need the teen check, since only they end in 1 to 4. So 21 gives "нажатие", 12
  // gives "нажатий" and 0 gives "нажатий".
  const bool teen = lastTwo >= 11 && lastTwo <= 14;
  const char* word = last == 1 && !teen ? "нажатие" : last >= 2 && last <= 4 && !teen ? "нажатия" : "нажатий";
  return std::to_string(presses) + " " + word;
}

}  // namespace

std::string PictureDescription(const Recipe& recipe, std::string_view drawnWhere) {
  constexpr std::size_t kMostCountsNamed = 10;
  const std::size_t presses = recipe.presses.size();
  std::string crowns;
  for (std::size_t n = 0; n < std::min(presses, kMostCountsNamed); ++n) {
    crowns += (n == 0 ? " (кроны: " : ", ") + CrownCountText(recipe.presses[n].IterationCount);
  }
  if (presses > kMostCountsNamed) crowns += " и ещё " + std::to_string(presses - kMostCountsNamed);
  if (presses > 0) crowns += ")";
  const CanvasSize& canvas = recipe.canvas;
  return "Растение, нарисованное " + std::string(drawnWhere) + " за " + PressesInRussian(presses) + crowns + ", " +
         std::to_string(canvas.width) + "x" + std::to_string(canvas.height) + " логических точек в масштабе " +
         ScaleText(canvas.scale);
}

}  // namespace plant
