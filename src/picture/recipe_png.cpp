/*
 * Builds the PNG metadata for a picture being written, and reads back the recipe a picture carries
 * from its texts, within kMostPictureTextBytes.
 */
#include "picture/recipe_png.h"

#include "picture/canvas_png.h"
#include "picture/picture_texts.h"

namespace plant {

PngMetadata PngMetadataOf(const PictureTexts& picture, double scale) {
  PngMetadata metadata;
  metadata.pixelsPerMetre = PixelsPerMetre(scale);
  metadata.texts = picture.texts;
  return metadata;
}

Recipe RecipeOfPicture(const std::string& path, std::stop_token stop) {
  const PictureTextLimits limits{.mostTextBytes = kMostPictureTextBytes};
  try {
    return RecipeAmongTexts(ReadPictureTexts(path, limits, std::move(stop)), path);
  } catch (const Failed& failed) {
    // For a named file a failure passes through unchanged; for standard input the action is
    // renamed and the path dropped.
    if (path != kStandardInput) throw;
    // "-" is no name a person gave: the words name standard input.
    Failure failure = failed.failure();
    if (failure.action == Action::kReadPicture) failure.action = Action::kReadStandardInput;
    if (failure.action == Action::kReplayPicture) failure.action = Action::kReplayStandardInput;
    failure.path.clear();
    throw Failed(std::move(failure));
  }
}

}  // namespace plant
