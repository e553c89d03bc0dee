#pragma once

#include <string>

#include "press/press.h"
#include "web/page_drawing.h"

namespace plant {

// Everything the page says, in the window's Russian. How a press ended is put into words in this
// one place; the page never reads English text.
std::string PressOutcomeInRussian(const PressOutcome& outcome);
std::string ReplayRefusalInRussian(ReplayRefusal refusal);

// A drawing that ran out of memory outright, and a picture that could not be saved for want of it.
inline constexpr const char* kDrawingOutOfMemory = "Рисунок прерван.\nНе хватает памяти.";
inline constexpr const char* kSavingOutOfMemory = "Рисунок не сохранён.\nНе хватает памяти.";

}  // namespace plant
