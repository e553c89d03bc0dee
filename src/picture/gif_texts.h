#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "picture/png_text_walk.h"
#include "picture/text_chunks.h"

namespace plant {

// A GIF carries the texts a PNG would (who drew it, what, and the recipe) in application
// extensions of its own: this identifier and code, then the keyword, a NUL and the UTF-8 text in
// the extension's sub-blocks.
inline constexpr std::string_view kGifTextApplication = "PLANTTXT1.0";

// Whether `bytes`, the first six of a file, begin a GIF.
bool IsGifSignature(std::string_view bytes);

// The texts of the GIF at `path` ("-" reads standard input), in file order, under the same limits
// as a PNG's; the frames only pass, never decoded. Throws Failed (Action::kReadPicture, the path)
// when the file cannot be read, is damaged, or passes the limits; and when `stop` is requested.
std::vector<PngText> ReadGifTexts(const std::string& path, const PngTextLimits& limits = {}, std::stop_token stop = {});

}  // namespace plant
