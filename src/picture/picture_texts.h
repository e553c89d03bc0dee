#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "picture/png_text_walk.h"
#include "picture/text_chunks.h"

namespace plant {

// The texts of the picture, PNG or GIF, at `path` ("-" reads standard input), walked as
// WalkPictureTexts walks them, with zlib: a picture of any size is read in the time its file takes
// to pass, and standard input and pipes read as files do. A stop ends the read at its next block.
//
// Throws Failed (Action::kReadPicture, the path) when the file cannot be read, or the walk refuses
// it; and when `stop` is requested (EINTR).
std::vector<PictureText> ReadPictureTexts(const std::string& path, const PictureTextLimits& limits = {}, std::stop_token stop = {});

}  // namespace plant
