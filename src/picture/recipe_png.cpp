#include "picture/recipe_png.h"

#include "picture/canvas_png.h"
#include "picture/png_texts.h"

namespace plant {

PictureMetadata MetadataOfPicture(const std::string& software, const std::string& description, const Recipe& recipe) {
  PictureMetadata metadata;
  metadata.png.pixelsPerMetre = PixelsPerMetre(recipe.canvas.scale);
  metadata.png.texts.push_back({"Software", software});
  metadata.png.texts.push_back({"Description", description});
  Checked<std::string> text = WriteRecipe(recipe);
  if (text.value) {
    metadata.png.texts.push_back({std::string(kRecipeKeyword), std::move(*text.value)});
  } else {
    metadata.recipeLeftOut = OwnFailure(Action::kKeepRecipe, {}, Reason::kBreaksRecipeRules, 0, text.refusal);
  }
  return metadata;
}

Recipe RecipeOfPicture(const std::string& path, std::stop_token stop) {
  // Room for a recipe at its largest and the other texts a picture may carry.
  const PngTextLimits limits{.mostTextBytes = kMostRecipeBytes + (std::size_t{1} << 20)};
  const PngTexts texts = ReadPngTexts(path, limits, std::move(stop));
  const auto refuse = [&](Reason reason, std::string detail = {}) {
    return Failed(OwnFailure(Action::kReplayPicture, path, reason, 0, std::move(detail)));
  };
  for (const std::string& keyword : texts.undecodable) {
    if (keyword == kRecipeKeyword) throw refuse(Reason::kDamagedRecipe, "its compressed text does not inflate");
  }
  const PngText* found = nullptr;
  for (const PngText& text : texts.texts) {
    if (text.keyword != kRecipeKeyword) continue;
    // The programs write one; two that differ leave no way to tell which one the pixels follow.
    if (found && found->text != text.text) throw refuse(Reason::kDamagedRecipe, "two that differ");
    found = &text;
  }
  if (!found) throw refuse(Reason::kNoRecipe);
  Checked<Recipe> recipe = ReadRecipe(found->text);
  if (!recipe.value) throw refuse(Reason::kDamagedRecipe, recipe.refusal);
  return std::move(*recipe.value);
}

}  // namespace plant
