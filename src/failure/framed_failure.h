#pragma once

#include <cstdint>
#include <string>

#include "failure/failure.h"

namespace plant {

// What a failure interrupted, as the window and the page tell it: each has one Russian sentence
// that comes before the failure's own words.
enum class Interrupted : std::uint8_t {
  kDrawing,  // "Рисунок прерван."
  kReplay,   // "Рисунок не перерисован."
  kSaving,   // "Рисунок не сохранён."
  kRecipe,   // the picture was saved, without its recipe
  kZoom,     // "Рисунок только увеличен: чётко его не перерисовать."
};

// The sentence alone, as said where no failure is known (a replayed clock that ran out).
std::string InterruptedInRussian(Interrupted what);

// The sentence, then on a line of its own the failure in Russian as a sentence: from a capital
// letter, to a full stop. Out of memory while drawing reads "Рисунок прерван.\nНе хватает памяти."
std::string FramedInRussian(Interrupted what, const Failure& failure);

// What a save asked for while a drawing runs is told.
std::string StillDrawingInRussian();

// An answer that is not a number: "Введите число."
std::string NotANumberInRussian();

}  // namespace plant
