#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

#include "picture/text_chunks.h"

namespace plant {

// What a PNG's texts may take before the file is refused, so that a hostile file cannot make the
// reader hold more than this.
struct PngTextLimits {
  std::size_t mostTextBytes = std::size_t{64} << 20;  // every text together, once inflated
  std::size_t mostTexts = 10'000;                     // text chunks
};

struct PngTexts {
  std::vector<PngText> texts;             // every tEXt, zTXt and iTXt chunk in file order, as UTF-8
  std::vector<std::string> undecodable;   // the keywords of compressed texts that do not inflate
};

// The text chunks of the PNG at `path` ("-" reads standard input), found by walking its chunks:
// the image data and every other chunk are skipped, never inflated, so a picture of any size is
// read in the time its file takes to pass. A stop ends the read at its next block.
//
// Throws Failed (Action::kReadPicture, the path) when the file cannot be read, is not a PNG, is cut
// short or damaged (a text or header whose checksum fails, a chunk that breaks the format), or its
// texts pass `limits`; and when `stop` is requested (EINTR).
PngTexts ReadPngTexts(const std::string& path, const PngTextLimits& limits = {}, std::stop_token stop = {});

}  // namespace plant
