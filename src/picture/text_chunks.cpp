/*
 * Converts between the encodings PNG text chunks use, and finds a picture's recipe among its
 * texts. IsPlainAscii tells which chunk plain text may take, Latin1ToUtf8 widens what tEXt and
 * zTXt hold, and RecipeAmongTexts picks the recipe text and reads it.
 */
#include "picture/text_chunks.h"

#include <algorithm>
#include <utility>

#include "failure/failure.h"

namespace plant {

bool IsPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab and carriage return fail this test.
    return (byte >= 32 && byte <= 126) || byte == '\n';
  });
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string utf8;
  utf8.reserve(latin1.size());
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      // A byte from 0x80 up becomes two bytes: 0xE9 gives 0xC3 0xA9.
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

Recipe RecipeAmongTexts(std::span<const PictureText> texts, const std::string& name) {
  const auto refuse = [&](Reason reason, RecipeProblem problem = {}) {
    return Failed(RecipeFailure(Action::kReplayPicture, name, reason, std::move(problem)));
  };
  const PictureText* found = nullptr;
  for (const PictureText& text : texts) {
    if (text.keyword != kRecipeKeyword) continue;
    // Repeated recipe texts pass when they are equal, and found keeps the last one.
    if (found && found->text != text.text) throw refuse(Reason::kDamagedRecipe, {.fault = RecipeFault::kTwoThatDiffer});
    found = &text;
  }
  if (!found) throw refuse(Reason::kNoRecipe);
  RecipeChecked<Recipe> recipe = ReadRecipe(found->text);
  if (!recipe.value) throw refuse(Reason::kDamagedRecipe, std::move(recipe.problem));
  return std::move(*recipe.value);
}

}  // namespace plant
