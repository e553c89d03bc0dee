#include "picture/recipe_png.h"

#include "picture/canvas_png.h"
#include "picture/png_texts.h"

namespace plant {

PngMetadata PngMetadataOf(const PictureTexts& picture, double scale) {
  PngMetadata metadata;
  metadata.pixelsPerMetre = PixelsPerMetre(scale);
  metadata.texts = picture.texts;
  return metadata;
}

Recipe RecipeOfPicture(const std::string& path, std::stop_token stop) {
  const PngTextLimits limits{.mostTextBytes = kMostPictureTextBytes};
  return RecipeAmongTexts(ReadPictureTexts(path, limits, std::move(stop)), path);
}

}  // namespace plant
