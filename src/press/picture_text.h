#pragma once

#include <string>

namespace plant {

// A text a saved picture carries beside its pixels: a PNG's text chunk, a GIF's extension.
struct PictureText {
  std::string keyword;
  std::string text;  // UTF-8
  friend bool operator==(const PictureText&, const PictureText&) = default;
};

}  // namespace plant
