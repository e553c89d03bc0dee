#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "picture/png_writer.h"

namespace plant {

// What a PNG may claim before it is refused, so that a hostile file cannot make the reader
// allocate more than this.
struct PngLimits {
  long long mostPixelsASide = 32767;
  long long mostPixels = 1LL << 28;
  std::size_t mostTextBytes = 64u << 20;  // all text and other stored chunks, after decompression
};

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, top row first; any transparency is dropped
  std::vector<PictureText> texts;     // every tEXt, zTXt and iTXt chunk in file order, as UTF-8
  std::uint32_t pixelsPerMetre = 0;   // from pHYs when its unit is the metre and x equals y
};

// Throws Failed (Action::kReadPicture, the path) when the file cannot be opened or read, is not
// a PNG, is damaged, or exceeds `limits`; std::bad_alloc when memory runs out.
DecodedPng ReadPng(const std::string& path, const PngLimits& limits = {});

// The same for a picture of any size, not interlaced, a row at a time: onRow(y, pixels) for every
// row, top first; what it returns holds no pixels.
using PngRowSink = std::function<void(int y, const std::uint32_t* row)>;
DecodedPng ReadPngRows(const std::string& path, const PngRowSink& onRow);

}  // namespace plant
