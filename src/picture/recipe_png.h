#pragma once

#include <string>

#include "picture/png_writer.h"
#include "press/option_rules.h"
#include "press/recipe.h"

namespace plant {

// What every picture the programs write carries beside its pixels: its maker, a short description,
// its print size (a logical pixel is 1/96 inch) and its recipe.
PngMetadata PictureMetadata(const std::string& software, const std::string& description, const Recipe& recipe);

// The recipe a picture carries, or one sentence saying why it has none that can be trusted.
Checked<Recipe> RecipeOfPicture(const std::string& path);

}  // namespace plant
