/*
 * Reads the text chunks of a picture held in memory through the same walk plant-render uses on
 * files. ByteSource feeds the bytes, and PageZlib supplies the page's own CRC and inflater.
 * RecipeOfPictureBytes then picks the recipe out of those texts.
 */
#include "web/png_bytes_reader.h"

#include "picture/picture_text_walk.h"

#include <algorithm>
#include <cstring>

#include "web/inflate.h"
#include "web/png_bytes.h"

namespace plant {
namespace {

class ByteSource : public PictureSource {
 public:
  explicit ByteSource(std::span<const std::uint8_t> bytes) : left_(bytes) {}
  // Copies up to `size` bytes and moves past them. Once the bytes run out it returns 0, which
  // marks the end.
  std::size_t ReadSome(std::uint8_t* into, std::size_t size) override {
    const std::size_t part = std::min(size, left_.size());
    if (part != 0) std::memcpy(into, left_.data(), part);
    left_ = left_.subspan(part);
    return part;
  }

 private:
  std::span<const std::uint8_t> left_;
};

class PageZlib : public ZlibWork {
 public:
  std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) const override {
    return PngCrc32(crc, bytes);
  }
  InflateOutcome Inflate(std::span<const std::uint8_t> stream, std::size_t mostBytes,
                         std::string& text) const override {
    // The inflater is given the walk's byte limit, and the bytes it produced are copied into
    // `text` whatever the outcome.
    Inflated inflated = InflateZlib(stream, mostBytes);
    text.assign(inflated.bytes.begin(), inflated.bytes.end());
    return inflated.result;
  }
};

}  // namespace

std::vector<PictureText> ReadPictureTextsOfBytes(std::span<const std::uint8_t> png, const PictureTextLimits& limits,
                                         const std::string& name) {
  ByteSource source(png);
  // The source and codec live only for this one walk.
  const PageZlib codec;
  return WalkPictureTexts(source, codec, limits, name);
}

Recipe RecipeOfPictureBytes(std::span<const std::uint8_t> png, const std::string& name) {
  // The only limit set is the most text bytes; every other limit keeps its default.
  return RecipeAmongTexts(ReadPictureTextsOfBytes(png, {.mostTextBytes = kMostPictureTextBytes}, name), name);
}

}  // namespace plant
