#include "picture/recipe_png.h"

#include <stdexcept>

#include "picture/canvas_png.h"
#include "picture/png_reader.h"

namespace plant {

PngMetadata PictureMetadata(const std::string& software, const std::string& description, const Recipe& recipe) {
  PngMetadata metadata;
  metadata.pixelsPerMetre = PixelsPerMetre(recipe.canvas.scale);
  metadata.texts.push_back({"Software", software});
  metadata.texts.push_back({"Description", description});
  // A recipe past the reader's bounds (a window used for days) is not written: the picture is.
  try {
    metadata.texts.push_back({std::string(kRecipeKeyword), WriteRecipe(recipe)});
  } catch (const std::invalid_argument&) {
  }
  return metadata;
}

Checked<Recipe> RecipeOfPicture(const std::string& path) {
  std::vector<PngText> texts;
  try {
    PngLimits limits;
    limits.mostTextBytes = kMostRecipeBytes + (1u << 20);
    texts = ReadPngTexts(path, limits);
  } catch (const PictureError& failure) {
    return {std::nullopt, failure.what()};
  }
  const PngText* found = nullptr;
  for (const PngText& text : texts) {
    if (text.keyword != kRecipeKeyword) continue;
    // The programs write one; two that differ leave no way to tell which one the pixels follow.
    if (found && found->text != text.text) return {std::nullopt, path + " carries a damaged recipe: two that differ"};
    found = &text;
  }
  if (!found) {
    return {std::nullopt, path + " carries no plant recipe: only pictures made by plant or plant-render can be replayed"};
  }
  Checked<Recipe> recipe = ReadRecipe(found->text);
  if (!recipe.value) return {std::nullopt, path + " carries a damaged recipe: " + recipe.refusal};
  return recipe;
}

}  // namespace plant
