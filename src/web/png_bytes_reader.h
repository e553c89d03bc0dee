#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "picture/png_text_walk.h"
#include "picture/text_chunks.h"
#include "press/recipe.h"

namespace plant {

// The texts of a picture from outside, PNG or GIF, held in memory, walked as WalkPictureTexts walks
// a file for plant-render, with the page's own CRC and inflater in place of zlib: the same file gets
// the same verdict. Throws Failed (reading the picture `name`).
std::vector<PictureText> ReadPictureTextsOfBytes(std::span<const std::uint8_t> png, const PictureTextLimits& limits,
                                         const std::string& name);

// The recipe the picture `name` carries, read from its bytes with plant-render's limits.
// Throws Failed.
Recipe RecipeOfPictureBytes(std::span<const std::uint8_t> png, const std::string& name);

}  // namespace plant
