#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "failure/failure.h"
#include "picture/png_writer.h"
#include "press/drawing.h"
#include "press/recipe.h"

namespace plant {

// The PNG metadata of a picture: its texts, and its print size (a logical pixel is 1/96 inch).
PngMetadata PngMetadataOf(const PictureTexts& picture, double scale);

// The name that reads a picture from standard input.
inline constexpr const char* kStandardInput = "-";

// The recipe a picture carries (kStandardInput: the picture on standard input), a PNG or a
// growth's GIF by its first bytes. Throws Failed: Action::kReadPicture (kReadStandardInput) when
// the file cannot be read as either (or `stop` ends the read), Action::kReplayPicture
// (kReplayStandardInput) when it carries no recipe that can be trusted.
Recipe RecipeOfPicture(const std::string& path, std::stop_token stop = {});

}  // namespace plant
