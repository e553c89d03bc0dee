#include "web/said_in_russian.h"

#include "failure/failure_words.h"

namespace plant {

std::string PressOutcomeInRussian(const PressOutcome& outcome) {
  switch (outcome.result) {
    case PressResult::kNotANumber:
      return "Введите число.";
    case PressResult::kFailed:
      // Without a failure only a replayed clock runs out, and the page replays only whole recipes.
      return outcome.failure ? DrawingFailureInRussian(*outcome.failure) : "Рисунок прерван.";
    case PressResult::kDrawn:
    case PressResult::kNothingToDraw:
    case PressResult::kStopped:
      break;
  }
  return {};
}

std::string DrawingFailureInRussian(const Failure& failure) { return "Рисунок прерван.\n" + InRussian(failure); }

std::string ReplayFailureInRussian(const Failure& failure) { return "Рисунок не перерисован.\n" + InRussian(failure); }

std::string RecipeLeftOutInRussian(const Failure& failure) {
  return "Рисунок сохранён без рецепта: plant-render --replay его не повторит.\n" + InRussian(failure);
}

std::string SavingFailureInRussian(const Failure& failure) { return "Рисунок не сохранён.\n" + InRussian(failure); }

std::string ClockRefusedInRussian() {
  return "Часы в адресе страницы (?clock=) — это секунды от полуночи, не меньше 0 и меньше 86400: рисунок пойдёт по "
         "часам компьютера.";
}

}  // namespace plant
