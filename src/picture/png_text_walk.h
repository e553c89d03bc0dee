#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "picture/inflate_outcome.h"
#include "picture/text_chunks.h"

namespace plant {

// Where a picture's bytes come from, read forwards once: a file or a pipe natively, bytes in
// memory in the page.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // Up to `size` bytes; fewer only at the end of the picture. Throws Failed when the bytes cannot
  // be had, or a stop ends the read.
  virtual std::size_t ReadSome(std::uint8_t* into, std::size_t size) = 0;
};

// The zlib work the walk needs, from the build it is in: zlib itself natively, the page's own code
// in the page. Both must take and refuse the same streams.
class ZlibWork {
 public:
  virtual ~ZlibWork() = default;
  // The CRC-32 of PNG and zlib, `bytes` added to `crc` (0 to begin).
  virtual std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) const = 0;
  // A whole zlib stream with nothing after it, into `text`; kTooLarge as soon as it would give more
  // than `mostBytes`. May throw Failed (a stop).
  virtual InflateOutcome Inflate(std::span<const std::uint8_t> stream, std::size_t mostBytes,
                                 std::string& text) const = 0;
};

// What a picture's texts may take before the file is refused, so that a hostile file cannot make the
// reader hold more than this.
struct PictureTextLimits {
  std::size_t mostTextBytes = std::size_t{64} << 20;  // every text together, once inflated
  std::size_t mostTexts = 10'000;                     // text chunks
};

// Every tEXt, zTXt and iTXt chunk of a PNG in file order, as UTF-8, found by walking its chunks:
// the image data and every other chunk only pass through their checksum, never inflated.
//
// Read strictly: the signature; the header chunk first, 13 bytes long and only once; every chunk's
// length and checksum; text chunks by their rules, each compressed one inflating whole; and an end
// chunk. Throws Failed (Action::kReadPicture, `name`) on the first thing wrong, with its reason.
std::vector<PictureText> WalkPngTexts(PictureSource& source, const ZlibWork& codec, const PictureTextLimits& limits,
                                  const std::string& name);

}  // namespace plant
