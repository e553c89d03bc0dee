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
  const PngTextLimits limits{.mostTextBytes = kMostPictureTextBytes};
  return RecipeAmongTexts(ReadPngTexts(path, limits, std::move(stop)), path);
}

}  // namespace plant
