#include "failure/framed_failure.h"

#include <string_view>

#include "failure/failure_words.h"

namespace plant {
namespace {

// The words start lowercase where they are a clause of a longer sentence elsewhere; on a line of
// their own they start with a capital. Only a Cyrillic letter is raised: a path keeps its case.
std::string Capitalised(std::string text) {
  if (text.size() < 2) return text;
  auto first = static_cast<unsigned char>(text[0]), second = static_cast<unsigned char>(text[1]);
  if (first == 0xD0 && second >= 0xB0 && second <= 0xBF) {  // а to п
    second -= 0x20;
  } else if (first == 0xD1 && second >= 0x80 && second <= 0x8F) {  // р to я
    first = 0xD0;
    second += 0x20;
  } else if (first == 0xD1 && second == 0x91) {  // ё
    first = 0xD0;
    second = 0x81;
  }
  text[0] = static_cast<char>(first);
  text[1] = static_cast<char>(second);
  return text;
}

std::string AsSentence(std::string text) {
  text = Capitalised(std::move(text));
  if (!text.empty() && std::string_view(".?!").find(text.back()) == std::string_view::npos) text += '.';
  return text;
}

}  // namespace

std::string InterruptedInRussian(Interrupted what) {
  switch (what) {
    case Interrupted::kDrawing:
      return "Рисунок прерван.";
    case Interrupted::kReplay:
      return "Рисунок не перерисован.";
    case Interrupted::kSaving:
      return "Рисунок не сохранён.";
    case Interrupted::kRecipe:
      return "Рисунок сохранён без рецепта: plant-render --replay его не повторит.";
    case Interrupted::kZoom:
      return "Рисунок только увеличен: чётко его не перерисовать.";
  }
  return {};
}

std::string FramedInRussian(Interrupted what, const Failure& failure) {
  return InterruptedInRussian(what) + "\n" + AsSentence(InRussian(failure));
}

std::string NotANumberInRussian() { return "Введите число."; }

std::string StillDrawingInRussian() {
  return "Рисунок ещё рисуется: дождитесь конца или закройте это сообщение и остановите рисунок клавишей Esc.";
}

}  // namespace plant
