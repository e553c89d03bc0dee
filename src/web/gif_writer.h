#pragma once

#include <cstdint>
#include <vector>

#include "picture/text_chunks.h"
#include "press/drawing.h"
#include "press/growth_frames.h"
#include "press/recipe.h"

namespace plant {

// An animated GIF built in memory, for the page, which has no giflib: the same file the renderer
// writes (one palette of the picture's 16 colours and the unchanged index, transparent; each frame
// the rectangle that changed; the texts in the program's own extensions), compressed by a small
// LZW of its own. The first frame is the whole canvas, and gives the animation its size.
class GifWriter {
 public:
  GifWriter(bool loop, std::vector<PictureText> texts) : loop_(loop), texts_(std::move(texts)) {}
  void Add(const GrowthFrame& frame);
  // The whole file; the writer is spent.
  std::vector<std::uint8_t> Finish();

 private:
  void Begin(int width, int height);
  void Byte(std::uint8_t byte) { bytes_.push_back(byte); }
  void Word(int value);
  void Text(const std::uint8_t* data, std::size_t size);
  void Application(const char* identifier, const std::vector<std::uint8_t>& data);

  bool loop_;
  std::vector<PictureText> texts_;
  std::vector<std::uint8_t> bytes_;
};

// The growth of `recipe` as an animated GIF carrying `texts` (the recipe among them, so that the
// renderer's --replay draws its picture again). Throws Failed when the recipe does not draw as
// recorded, or `settings.stop` stops it.
std::vector<std::uint8_t> GrowthGif(const Recipe& recipe, const GrowthOptions& options, const std::vector<PictureText>& texts,
                                    const PressSettings& settings = {});

}  // namespace plant
