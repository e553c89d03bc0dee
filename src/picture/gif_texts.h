#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "picture/gif_text_extension.h"
#include "picture/png_text_walk.h"
#include "picture/text_chunks.h"

namespace plant {

// The texts of the GIF at `path` ("-" reads standard input), in file order, under the same limits
// as a PNG's; the frames only pass, never decoded. Throws Failed (Action::kReadPicture, the path)
// when the file cannot be read, is damaged, or passes the limits; and when `stop` is requested.
std::vector<PngText> ReadGifTexts(const std::string& path, const PngTextLimits& limits = {}, std::stop_token stop = {});

}  // namespace plant
