#include "picture/picture_text_walk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "picture/gif_text_extension.h"
#include "picture/gif_text_walk.h"

namespace plant {
namespace {

// A source whose first bytes were already read to tell its kind: they come again, then the rest,
// so that standard input and pipes, which cannot go back, read as files do.
class PeekedSource : public PictureSource {
 public:
  explicit PeekedSource(PictureSource& source) : source_(source) { peeked_ = source_.ReadSome(head_.data(), head_.size()); }
  std::string_view head() const { return {reinterpret_cast<const char*>(head_.data()), peeked_}; }

  std::size_t ReadSome(std::uint8_t* into, std::size_t size) override {
    const std::size_t again = std::min(size, peeked_ - given_);
    std::memcpy(into, head_.data() + given_, again);
    given_ += again;
    return again == size ? size : again + source_.ReadSome(into + again, size - again);
  }

 private:
  PictureSource& source_;
  std::array<std::uint8_t, 6> head_{};
  std::size_t peeked_ = 0, given_ = 0;
};

}  // namespace

std::vector<PictureText> WalkPictureTexts(PictureSource& source, const ZlibWork& codec, const PictureTextLimits& limits,
                                      const std::string& name) {
  PeekedSource peeked(source);
  if (IsGifSignature(peeked.head())) return WalkGifTexts(peeked, limits, name);
  return WalkPngTexts(peeked, codec, limits, name);
}

}  // namespace plant
