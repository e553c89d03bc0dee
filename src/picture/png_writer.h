#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "canvas/palette.h"
#include "failure/failure.h"
#include "picture/text_chunks.h"

namespace plant {

struct PngMetadata {
  std::vector<PictureText> texts;        // written before the image data, compressed when long
  std::uint32_t pixelsPerMetre = 0;  // written as pHYs (same in x and y) when not 0
};

struct PngLayout {
  int width = 0;
  int height = 0;
  // Not empty: an indexed PNG with this palette (at most 256 colours), rows hold one palette index
  // a byte. Empty: an 8-bit RGB PNG, rows hold R, G, B bytes.
  std::span<const Rgb> palette;
  int compressionLevel = -1;  // zlib level 0..9; -1 picks kDefaultPngCompressionLevel
};

// The program's pictures are indexed, and indexed rows use deflate's run-length strategy, which
// gives the same at every level from 1 to 9: on the answer-1 picture 13,532 bytes (12,466 at the
// memory level below), where the full search gives 13,615 at level 4 and 17,468 at level 1, in
// less time than either (at scale 3, 53,789 bytes against level 4's 57,893, in 70% of its time). RGB rows keep the full search: on a
// synthetic 1024 x 768 drawing (91% white, thin curves, blobs and dots) level 1 gave 91 kB in 3 ms,
// level 4 76 kB in 4.5 ms, level 6 69 kB in 16 ms, level 9 63 kB in 235 ms; level 4 is where more
// time stops buying much. Level 0 stores the rows uncompressed.
inline constexpr int kDefaultPngCompressionLevel = 4;
// zlib's memory level (1..9, its default 8) for indexed rows: smaller blocks, smaller files.
inline constexpr int kRunLengthMemoryLevel = 5;

// Fills `row` (width bytes when indexed, 3 * width for RGB) with picture row `y`, top row first.
using PngRowSource = std::function<void(int y, std::uint8_t* row)>;

// Writes the PNG to `file` one row at a time, so the caller never needs a second copy of the
// picture, and flushes `file`. Throws Failed (Action::kWriteOutput, without a path: the caller
// knows the file's name): a failed write carries its errno, a layout or text the format cannot
// hold is a fault of the program.
void WritePng(std::FILE* file, const PngLayout& layout, const PngRowSource& rows, const PngMetadata& metadata);

}  // namespace plant
