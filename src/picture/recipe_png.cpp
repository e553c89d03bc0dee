#include "picture/recipe_png.h"

#include "picture/canvas_png.h"
#include "picture/png_texts.h"

namespace plant {

PictureMetadata MetadataOfPicture(const std::string& software, const std::string& description, const Recipe& recipe) {
  PictureMetadata metadata;
  metadata.png.pixelsPerMetre = PixelsPerMetre(recipe.canvas.scale);
  metadata.png.texts.push_back({"Software", software});
  metadata.png.texts.push_back({"Description", description});
  RecipeChecked<std::string> text = WriteRecipe(recipe);
  if (text.value) {
    metadata.png.texts.push_back({std::string(kRecipeKeyword), std::move(*text.value)});
  } else {
    metadata.recipeLeftOut = RecipeFailure(Action::kKeepRecipe, {}, Reason::kBreaksRecipeRules, std::move(text.problem));
  }
  return metadata;
}

Recipe RecipeOfPicture(const std::string& path, std::stop_token stop) {
  const PngTextLimits limits{.mostTextBytes = kMostPictureTextBytes};
  const PngTexts texts = ReadPngTexts(path, limits, std::move(stop));
  for (const std::string& keyword : texts.undecodable) {
    if (keyword == kRecipeKeyword) {
      throw Failed(RecipeFailure(Action::kReplayPicture, path, Reason::kDamagedRecipe,
                                 {.fault = RecipeFault::kDoesNotInflate}));
    }
  }
  return RecipeAmongTexts(texts.texts, path);
}

}  // namespace plant
