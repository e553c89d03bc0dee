#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "failure/failure.h"
#include "picture/png_writer.h"
#include "press/recipe.h"

namespace plant {

// What every picture the programs write carries beside its pixels: its maker, a short description,
// its print size (a logical pixel is 1/96 inch) and its recipe. A recipe past the reader's bounds
// (a window used for days) cannot be written: the picture is still kept, without it, and
// `recipeLeftOut` says why, so that the person keeping it can be told.
struct PictureMetadata {
  PngMetadata png;
  std::optional<Failure> recipeLeftOut;
};
PictureMetadata MetadataOfPicture(const std::string& software, const std::string& description, const Recipe& recipe);

// The recipe a picture carries ("-": the picture on standard input). Throws Failed:
// Action::kReadPicture when the file cannot be read as a PNG (or `stop` ends the read),
// Action::kReplayPicture when it carries no recipe that can be trusted.
Recipe RecipeOfPicture(const std::string& path, std::stop_token stop = {});

}  // namespace plant
