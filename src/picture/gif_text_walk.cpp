#include "picture/gif_text_walk.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "failure/failure.h"
#include "picture/gif_text_extension.h"

namespace plant {
namespace {

constexpr std::uint8_t kExtension = 0x21, kImage = 0x2C, kTrailer = 0x3B, kApplication = 0xFF;

class GifWalk {
 public:
  GifWalk(PictureSource& source, const PictureTextLimits& limits, const std::string& name)
      : source_(source), limits_(limits), name_(name) {}

  std::vector<PictureText> Texts() {
    std::array<std::uint8_t, 13> head;  // signature and logical screen descriptor
    Read(head.data(), head.size());
    SkipColourTable(head[10]);
    for (long long frames = 0;;) {
      switch (const std::uint8_t kind = Byte()) {
        case kTrailer:
          return std::move(texts_);
        case kExtension:
          Extension();
          break;
        case kImage:
          if (++frames > kMostGifFrames) Fail(Reason::kTooManyFrames, kMostGifFrames);
          Frame();
          break;
        default:
          Fail(Reason::kUnknownBlock, kind);
      }
    }
  }

 private:
  [[noreturn]] void Fail(Reason reason, long long number = 0, std::string detail = {}) const {
    throw Failed(OwnFailure(Action::kReadPicture, name_, reason, number, std::move(detail)));
  }
  void Read(std::uint8_t* into, std::size_t size) {
    if (source_.ReadSome(into, size) != size) Fail(Reason::kEndsEarly);
  }
  std::uint8_t Byte() {
    std::uint8_t byte = 0;
    Read(&byte, 1);
    return byte;
  }
  void Skip(std::size_t size) {
    std::array<std::uint8_t, 768> passed;
    while (size > 0) {
      const std::size_t part = std::min(size, passed.size());
      Read(passed.data(), part);
      size -= part;
    }
  }
  // A colour table follows a descriptor whose packed field's top bit is set: 2^(n+1) colours.
  void SkipColourTable(std::uint8_t packed) {
    if (packed & 0x80) Skip(3u << ((packed & 0x07) + 1));
  }
  // Sub-blocks, each its length then its bytes, to an empty one; appended to `into` if given.
  void SubBlocks(std::string* into) {
    std::array<std::uint8_t, 255> block;
    for (std::uint8_t size = Byte(); size != 0; size = Byte()) {
      Read(block.data(), size);
      if (!into) continue;
      if ((textBytes_ += size) > limits_.mostTextBytes) {
        Fail(Reason::kTooMuchText, static_cast<long long>(limits_.mostTextBytes));
      }
      into->append(reinterpret_cast<const char*>(block.data()), size);
    }
  }
  void Frame() {
    std::array<std::uint8_t, 9> descriptor;
    Read(descriptor.data(), descriptor.size());
    SkipColourTable(descriptor[8]);
    // The frame's data is never decoded, but a code size no decoder takes makes the file damaged
    // for every reader, giflib's as well.
    if (const std::uint8_t codeSize = Byte(); codeSize > 8) Fail(Reason::kLzwCodeSize, codeSize);
    SubBlocks(nullptr);
  }
  void Extension() {
    if (Byte() != kApplication) return SubBlocks(nullptr);
    const std::uint8_t size = Byte();
    if (size == 0) return;  // an empty extension: its first block is its end
    std::string identifier(size, '\0');
    Read(reinterpret_cast<std::uint8_t*>(identifier.data()), size);
    if (identifier != kGifTextApplication) return SubBlocks(nullptr);
    if (texts_.size() >= limits_.mostTexts) Fail(Reason::kTooManyChunks, static_cast<long long>(limits_.mostTexts));
    std::string data;
    SubBlocks(&data);
    const std::size_t nul = data.find('\0');
    if (nul == std::string::npos || nul == 0 || nul > 79) Fail(Reason::kTextWithoutKeyword, 0, std::string(kGifTextApplication.substr(0, 8)));
    texts_.push_back({data.substr(0, nul), data.substr(nul + 1)});
  }

  PictureSource& source_;
  const PictureTextLimits& limits_;
  const std::string& name_;
  std::vector<PictureText> texts_;
  std::size_t textBytes_ = 0;
};

}  // namespace

std::vector<PictureText> WalkGifTexts(PictureSource& source, const PictureTextLimits& limits, const std::string& name) {
  return GifWalk(source, limits, name).Texts();
}

}  // namespace plant
