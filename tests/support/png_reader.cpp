#include "support/png_reader.h"

#include <spng.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "picture/text_chunks.h"

namespace plant {
namespace {

constexpr long long kLargestPngSide = 0x7FFFFFFF;
constexpr unsigned char kPngSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::uint32_t OpaqueFromRgba(const std::uint8_t* rgba) {
  return 0xFF000000u | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
}

// An open PNG file and its decoder, with the limits set before the first byte is read.
class PngSource {
 public:
  PngSource(const std::string& path, const PngLimits& limits)
      : path_(path), limits_(limits), context_(spng_ctx_new(0), &spng_ctx_free) {
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_) FailWithError(errno);
    if (!context_) throw std::bad_alloc();
    const long long side = std::clamp(limits.mostPixelsASide, 0LL, kLargestPngSide);
    spng_set_image_limits(png(), static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side));
    // One chunk may not exceed the whole budget, and libspng caps a chunk at 2^31 - 1 bytes.
    const std::size_t chunk = std::min<std::size_t>(limits.mostTextBytes, kLargestPngSide);
    spng_set_chunk_limits(png(), chunk, limits.mostTextBytes);
    // A text whose checksum fails is refused like the rest, rather than silently left out.
    spng_set_crc_action(png(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    Check(spng_set_png_stream(png(), ReadFromFile, this));
  }

  spng_ctx* png() const { return context_.get(); }

  [[noreturn]] void Fail(Reason reason, long long number = 0, std::string detail = {}) const {
    throw Failed(OwnFailure(Action::kReadPicture, path_, reason, number, std::move(detail)));
  }
  [[noreturn]] void FailWithError(int error) const { throw Failed(SystemFailure(Action::kReadPicture, path_, error)); }

  void Check(int status) const {
    if (readError_ != 0) FailWithError(readError_);
    switch (status) {
      case SPNG_OK: return;
      case SPNG_IO_EOF:
        // libspng reads the signature and header at once, so a short file of another kind ends
        // early before the signature is compared.
        if (bytesSeen_ == 0) Fail(Reason::kEmpty);
        if (std::memcmp(start_, kPngSignature, std::min<std::size_t>(bytesSeen_, sizeof start_)) != 0) {
          Fail(Reason::kNotPng);
        }
        Fail(Reason::kEndsEarly);
      case SPNG_ESIGNATURE: Fail(Reason::kNotPng);
      case SPNG_EUSER_WIDTH:
      case SPNG_EUSER_HEIGHT: Fail(Reason::kTooManyPixelsASide, limits_.mostPixelsASide);
      case SPNG_ECHUNK_LIMITS: Fail(Reason::kTooMuchText, static_cast<long long>(limits_.mostTextBytes));
      case SPNG_EMEM: throw std::bad_alloc();
      default: Fail(Reason::kDamaged, 0, spng_strerror(status));
    }
  }

  // The header, refused when the whole picture exceeds the pixel budget.
  spng_ihdr Header() const {
    spng_ihdr header{};
    Check(spng_get_ihdr(png(), &header));
    const long long pixels = static_cast<long long>(header.width) * header.height;
    if (pixels > limits_.mostPixels) {
      Fail(Reason::kTooManyPixels, limits_.mostPixels,
           std::to_string(header.width) + " x " + std::to_string(header.height));
    }
    return header;
  }

  // The texts read so far: those before the image data, or all once the image is decoded.
  std::vector<PictureText> Texts() const {
    std::uint32_t count = 0;
    const int status = spng_get_text(png(), nullptr, &count);
    if (status == SPNG_ECHUNKAVAIL) return {};
    Check(status);
    std::vector<spng_text> chunks(count);
    Check(spng_get_text(png(), chunks.data(), &count));
    std::vector<PictureText> texts;
    texts.reserve(count);
    for (const spng_text& chunk : chunks) {
      std::string text = chunk.type == SPNG_ITXT ? std::string(chunk.text, chunk.length)
                                                 : Latin1ToUtf8({chunk.text, chunk.length});
      texts.push_back({chunk.keyword, std::move(text)});
    }
    return texts;
  }

  std::uint32_t PixelsPerMetre() const {
    spng_phys density{};
    const int status = spng_get_phys(png(), &density);
    if (status == SPNG_ECHUNKAVAIL) return 0;
    Check(status);
    const bool square = density.unit_specifier == 1 && density.ppu_x == density.ppu_y;
    return square ? density.ppu_x : 0;
  }

 private:
  // Reading through here keeps the errno of a failed read, which libspng does not report.
  static int ReadFromFile(spng_ctx*, void* user, void* destination, std::size_t length) {
    auto& source = *static_cast<PngSource*>(user);
    errno = 0;
    const std::size_t count = std::fread(destination, 1, length, source.file_.get());
    if (source.bytesSeen_ < sizeof source.start_) {
      const std::size_t kept = std::min(count, sizeof source.start_ - source.bytesSeen_);
      std::memcpy(source.start_ + source.bytesSeen_, destination, kept);
    }
    source.bytesSeen_ += count;
    if (count == length) return 0;
    if (!std::ferror(source.file_.get())) return SPNG_IO_EOF;
    source.readError_ = errno != 0 ? errno : EIO;
    return SPNG_IO_ERROR;
  }

  std::string path_;
  PngLimits limits_;
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> context_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  int readError_ = 0;
  std::size_t bytesSeen_ = 0;
  unsigned char start_[8] = {};  // the first bytes, to tell another kind of file from a cut PNG
};

// Rows are appended to reserved but untouched memory, so a small file that lies about its size
// costs address space rather than a gigabyte of zeroes before the lie shows.
void DecodeRowByRow(const PngSource& source, const DecodedPng& picture, const PngRowSink& onRow) {
  const auto width = static_cast<std::size_t>(picture.width);
  source.Check(spng_decode_image(source.png(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_PROGRESSIVE));
  std::vector<std::uint8_t> row(4 * width);
  std::vector<std::uint32_t> pixels(width);
  for (int y = 0; y < picture.height; ++y) {
    const int status = spng_decode_row(source.png(), row.data(), row.size());
    if (status != SPNG_EOI) source.Check(status);
    for (std::size_t x = 0; x < width; ++x) pixels[x] = OpaqueFromRgba(&row[4 * x]);
    onRow(y, pixels.data());
  }
}

void DecodeRowByRow(const PngSource& source, DecodedPng& picture) {
  picture.pixels.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  DecodeRowByRow(source, picture, [&](int, const std::uint32_t* row) {
    picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
  });
}

// Interlaced rows arrive pass by pass, so they are decoded into the whole picture at once.
void DecodeInterlaced(const PngSource& source, DecodedPng& picture) {
  auto& pixels = picture.pixels;
  pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  auto* bytes = reinterpret_cast<std::uint8_t*>(pixels.data());
  source.Check(spng_decode_image(source.png(), bytes, 4 * pixels.size(), SPNG_FMT_RGBA8, 0));
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = OpaqueFromRgba(bytes + 4 * i);
}

}  // namespace

DecodedPng ReadPng(const std::string& path, const PngLimits& limits) {
  const PngSource source(path, limits);
  const spng_ihdr header = source.Header();
  DecodedPng picture;
  picture.width = static_cast<int>(header.width);
  picture.height = static_cast<int>(header.height);
  if (header.interlace_method == SPNG_INTERLACE_NONE) {
    DecodeRowByRow(source, picture);
  } else {
    DecodeInterlaced(source, picture);
  }
  picture.texts = source.Texts();
  picture.pixelsPerMetre = source.PixelsPerMetre();
  return picture;
}

DecodedPng ReadPngRows(const std::string& path, const PngRowSink& onRow) {
  PngLimits limits;
  limits.mostPixelsASide = 2147483647;
  limits.mostPixels = 1LL << 62;
  const PngSource source(path, limits);
  const spng_ihdr header = source.Header();
  DecodedPng picture;
  picture.width = static_cast<int>(header.width);
  picture.height = static_cast<int>(header.height);
  if (header.interlace_method != SPNG_INTERLACE_NONE) throw std::invalid_argument("rows one at a time: not interlaced");
  DecodeRowByRow(source, picture, onRow);
  picture.texts = source.Texts();
  picture.pixelsPerMetre = source.PixelsPerMetre();
  return picture;
}

}  // namespace plant
