#pragma once

#include <string>
#include <vector>

#include "picture/png_text_walk.h"
#include "picture/text_chunks.h"

namespace plant {

// The texts of a picture the programs write, a PNG or a GIF, told apart by its first bytes (a file
// that is neither is refused as no PNG) and walked by WalkPngTexts or WalkGifTexts. Both builds
// read every picture through it, so that the same file gets the same verdict in both.
std::vector<PictureText> WalkPictureTexts(PictureSource& source, const ZlibWork& codec, const PictureTextLimits& limits,
                                      const std::string& name);

}  // namespace plant
