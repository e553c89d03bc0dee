#pragma once

#include <string>
#include <vector>

#include "picture/png_text_walk.h"
#include "picture/text_chunks.h"

namespace plant {

// The texts a GIF carries in the program's application extensions (gif_text_extension.h), in file
// order, found by walking its blocks: every frame's compressed data only passes, never decoded, as
// a PNG's image data does. Both builds read GIFs with it, the page without giflib, so that both say
// the same of any file. The same limits as a PNG's, and at most kMostGifFrames frames.
//
// Throws Failed (Action::kReadPicture, `name`): cut short, damaged, or past the limits; and what
// `source` throws.
inline constexpr long long kMostGifFrames = 100'000;
std::vector<PictureText> WalkGifTexts(PictureSource& source, const PictureTextLimits& limits, const std::string& name);

}  // namespace plant
