#include "picture/png_text_walk.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "failure/failure.h"

namespace plant {
namespace {

constexpr std::uint8_t kSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
constexpr std::uint32_t kLargestChunk = 0x7FFFFFFF;
constexpr std::uint32_t kHeaderLength = 13;
constexpr std::size_t kBlock = std::size_t{64} << 10;  // image data passes through in blocks this size

std::uint32_t BigEndian(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

bool IsText(std::string_view type) { return type == "tEXt" || type == "zTXt" || type == "iTXt"; }

// One walk through one picture: the bytes read so far, the texts found, what text may still take.
class Walk {
 public:
  Walk(PictureSource& source, const ZlibWork& codec, const PictureTextLimits& limits, const std::string& name)
      : source_(source), codec_(codec), limits_(limits), name_(name), bytesLeft_(limits.mostTextBytes) {}

  std::vector<PictureText> Texts() {
    ReadSignature();
    for (bool first = true;; first = false) {
      std::uint8_t head[8];
      Read(head, sizeof head);
      const std::uint32_t length = BigEndian(head);
      const std::string type(reinterpret_cast<const char*>(head + 4), 4);
      if (length > kLargestChunk) Fail(Reason::kChunkTooLong, 0, type);
      if (first != (type == "IHDR")) Fail(Reason::kHeaderNotFirst);
      if (first && length != kHeaderLength) Fail(Reason::kHeaderWrongLength, length);
      if (IsText(type)) {
        if (textChunks_ == limits_.mostTexts) Fail(Reason::kTooManyChunks, static_cast<long long>(limits_.mostTexts));
        ++textChunks_;
        if (length > limits_.mostTextBytes) FailTooMuchText();  // more than any text may take, held or not
        const std::vector<std::uint8_t> data = Checked(head + 4, length);
        ReadText(type, data);
      } else {
        PassThrough(head + 4, length);
      }
      if (type == "IEND") return std::move(texts_);
    }
  }

 private:
  [[noreturn]] void Fail(Reason reason, long long number = 0, std::string detail = {}) const {
    throw Failed(OwnFailure(Action::kReadPicture, name_, reason, number, std::move(detail)));
  }
  [[noreturn]] void FailTooMuchText() const {
    Fail(Reason::kTooMuchText, static_cast<long long>(limits_.mostTextBytes));
  }

  void Read(std::uint8_t* into, std::size_t size) {
    const std::size_t got = source_.ReadSome(into, size);
    bytesRead_ += got;
    if (got != size) Fail(bytesRead_ == 0 ? Reason::kEmpty : Reason::kEndsEarly);
  }

  void ReadSignature() {
    std::uint8_t signature[sizeof kSignature];
    const std::size_t got = source_.ReadSome(signature, sizeof signature);
    bytesRead_ += got;
    if (got == 0) Fail(Reason::kEmpty);
    if (std::memcmp(signature, kSignature, got) != 0) Fail(Reason::kNotPng);
    if (got < sizeof signature) Fail(Reason::kEndsEarly);
  }

  // Reads the chunk's checksum and compares it with the one of its type and data.
  void CheckCrc(std::uint32_t crc, const std::uint8_t* type) {
    std::uint8_t stored[4];
    Read(stored, sizeof stored);
    if (crc != BigEndian(stored))
      Fail(Reason::kChunkChecksumFails, 0, std::string(reinterpret_cast<const char*>(type), 4));
  }

  // A chunk's data, held, once its checksum holds. Held as it comes, a block at a time: a chunk's
  // length is only what the file claims, and a file that ends sooner must not have made the walk
  // take all it claimed.
  std::vector<std::uint8_t> Checked(const std::uint8_t* type, std::uint32_t length) {
    std::vector<std::uint8_t> data;
    for (std::size_t held = 0; held < length;) {
      const std::size_t part = std::min<std::size_t>(length - held, std::max(kBlock, held));
      data.resize(held + part);
      Read(data.data() + held, part);
      held += part;
    }
    CheckCrc(codec_.Crc32(codec_.Crc32(0, {type, 4}), data), type);
    return data;
  }

  // A chunk whose data is not needed: only its checksum is made, a block at a time.
  void PassThrough(const std::uint8_t* type, std::uint32_t length) {
    if (block_.empty()) block_.resize(kBlock);
    std::uint32_t crc = codec_.Crc32(0, {type, 4});
    for (std::size_t left = length; left > 0;) {
      const std::size_t part = std::min(left, block_.size());
      Read(block_.data(), part);
      crc = codec_.Crc32(crc, {block_.data(), part});
      left -= part;
    }
    CheckCrc(crc, type);
  }

  // The position just past the NUL that ends a field at `from`; none when there is no NUL.
  static std::size_t FieldEnd(std::span<const std::uint8_t> data, std::size_t from) {
    const auto nul = std::find(data.begin() + static_cast<std::ptrdiff_t>(from), data.end(), std::uint8_t{0});
    return nul == data.end() ? 0 : static_cast<std::size_t>(nul - data.begin()) + 1;
  }

  void ReadText(const std::string& type, std::span<const std::uint8_t> data) {
    const std::size_t keywordEnd = FieldEnd(data, 0);
    if (keywordEnd < 2 || keywordEnd > 80) Fail(Reason::kTextWithoutKeyword, 0, type);
    PictureText text{std::string(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(keywordEnd) - 1), {}};
    std::size_t at = keywordEnd;
    bool compressed = type == "zTXt";
    if (type == "zTXt") {
      if (at == data.size()) Fail(Reason::kTextCutShort, 0, type);
      if (data[at++] != 0) Fail(Reason::kTextUnknownCompression, 0, type);
    } else if (type == "iTXt") {
      // Its compression flag and method, then its language tag and translated keyword.
      if (data.size() - at < 2) Fail(Reason::kTextCutShort, 0, type);
      if (data[at] > 1 || data[at + 1] != 0) Fail(Reason::kTextUnknownCompression, 0, type);
      compressed = data[at] == 1;
      at += 2;
      for (int field = 0; field < 2; ++field) {
        at = FieldEnd(data, at);
        if (at == 0) Fail(Reason::kTextCutShort, 0, type);
      }
    }
    const std::span<const std::uint8_t> rest = data.subspan(at);
    std::string bytes;
    if (compressed) {
      const InflateOutcome outcome = codec_.Inflate(rest, bytesLeft_, bytes);
      if (outcome == InflateOutcome::kTooLarge || bytes.size() > bytesLeft_) FailTooMuchText();
      if (outcome != InflateOutcome::kInflated) Fail(Reason::kTextDoesNotInflate, 0, type);
    } else {
      if (rest.size() > bytesLeft_) FailTooMuchText();
      bytes.assign(rest.begin(), rest.end());
    }
    bytesLeft_ -= bytes.size();
    text.text = type == "iTXt" ? std::move(bytes) : Latin1ToUtf8(bytes);
    texts_.push_back(std::move(text));
  }

  PictureSource& source_;
  const ZlibWork& codec_;
  const PictureTextLimits& limits_;
  const std::string& name_;
  std::size_t bytesLeft_;
  std::size_t textChunks_ = 0;
  std::uint64_t bytesRead_ = 0;
  std::vector<std::uint8_t> block_;
  std::vector<PictureText> texts_;
};

}  // namespace

std::vector<PictureText> WalkPngTexts(PictureSource& source, const ZlibWork& codec, const PictureTextLimits& limits,
                                  const std::string& name) {
  return Walk(source, codec, limits, name).Texts();
}

}  // namespace plant
