#include "web/said_in_russian.h"

namespace plant {

std::string PressOutcomeInRussian(const PressOutcome& outcome) {
  switch (outcome.result) {
    case PressResult::kNotANumber:
      return "Введите число.";
    case PressResult::kFailed:
      // The page's scratch files live in the worker's memory: failing there, they ran out of it.
      return "Рисунок прерван.\nНе удалось записать или прочитать рабочие файлы рисунка.";
    case PressResult::kDrawn:
    case PressResult::kNothingToDraw:
    case PressResult::kStopped:
      break;
  }
  return {};
}

std::string ReplayRefusalInRussian(ReplayRefusal refusal) {
  const std::string notRedrawn = "Рисунок не перерисован.\n";
  switch (refusal) {
    case ReplayRefusal::kNone: return {};
    case ReplayRefusal::kNotPng: return notRedrawn + "Это не файл PNG.";
    case ReplayRefusal::kDamagedPng: return notRedrawn + "Файл PNG повреждён.";
    case ReplayRefusal::kTooMuchText: return notRedrawn + "Тексты в файле занимают больше 65 МиБ.";
    case ReplayRefusal::kNoRecipe:
      return notRedrawn + "В нём нет рецепта: перерисовать можно только рисунки plant и plant-render.";
    case ReplayRefusal::kTwoRecipes: return notRedrawn + "В нём два разных рецепта.";
    case ReplayRefusal::kDamagedRecipe: return notRedrawn + "Его рецепт повреждён.";
    case ReplayRefusal::kCanvasTooLarge: return notRedrawn + "Для холста его размера не хватает памяти.";
    case ReplayRefusal::kNotAsRecorded: return notRedrawn + "Его рецепт повреждён: рисунок выходит не таким, как записано.";
  }
  return notRedrawn;
}

}  // namespace plant
