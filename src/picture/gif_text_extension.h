#pragma once

#include <string_view>

namespace plant {

// A GIF carries the texts a PNG would (who drew it, what, and the recipe) in application
// extensions of its own: this identifier and code, then the keyword, a NUL and the UTF-8 text in
// the extension's sub-blocks. Both builds write them, the page without giflib.
inline constexpr std::string_view kGifTextApplication = "PLANTTXT1.0";

// Whether `bytes`, the first six of a file, begin a GIF.
inline bool IsGifSignature(std::string_view bytes) { return bytes == "GIF87a" || bytes == "GIF89a"; }

}  // namespace plant
