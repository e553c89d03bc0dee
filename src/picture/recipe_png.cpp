#include "picture/recipe_png.h"

#include "picture/canvas_png.h"
#include "picture/png_reader.h"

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

Recipe RecipeOfPicture(const std::string& path) {
  PngLimits limits;
  limits.mostTextBytes = kMostRecipeBytes + (1u << 20);
  const std::vector<PngText> texts = ReadPngTexts(path, limits);
  const auto refuse = [&](Reason reason, std::string detail = {}) {
    return Failed(OwnFailure(Action::kReplayPicture, path, reason, 0, std::move(detail)));
  };
  const PngText* found = nullptr;
  for (const PngText& text : texts) {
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
