#pragma once

#include <emscripten/val.h>

#include <string>
#include <vector>

#include "press/growth_frames.h"
#include "web/page_drawing.h"

namespace plant {

// The growth of a press for the worker to show at its pace: each frame's rectangle, its pixels
// (`unchanged`, kUnchangedIndex, where the frame before shows through) and how long it stays.
emscripten::val GrowthFramesOf(const std::vector<GrowthFrame>& growth);

// The growth of the picture as an animated GIF, saved as `name`: its bytes, or null and the words
// that say why there are none (its recipe is lost, or the memory ran out).
emscripten::val GrowthGifReply(const PageDrawing& drawing, const std::string& name);

}  // namespace plant
