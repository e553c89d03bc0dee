#include "picture/png_writer.h"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace plant {
namespace {

using EncoderContext = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

// Texts longer than this are deflated; shorter ones gain too little to be worth hiding from
// tools that only show tEXt.
constexpr std::size_t kLongestPlainText = 256;

[[noreturn]] void Fail(const std::string& fault) {
  throw Failed(OwnFailure(Action::kWriteOutput, {}, Reason::kProgramFault, 0, fault));
}
[[noreturn]] void FailWithError(int error) { throw Failed(SystemFailure(Action::kWriteOutput, {}, error)); }

// The encoder's output goes through here so that the errno of a failed write is kept: libspng
// only reports that some write failed.
struct FileSink {
  std::FILE* file = nullptr;
  int error = 0;
};

int WriteToSink(spng_ctx*, void* user, void* data, std::size_t length) {
  FileSink& sink = *static_cast<FileSink*>(user);
  errno = 0;
  if (std::fwrite(data, 1, length, sink.file) == length) return 0;
  sink.error = errno != 0 ? errno : EIO;
  return SPNG_IO_ERROR;
}

// A write error says more than libspng's code for it, so it wins.
void Check(int status, const FileSink& sink, const std::string& step) {
  if (sink.error != 0) FailWithError(sink.error);
  if (status == SPNG_EMEM) throw std::bad_alloc();
  if (status != 0) Fail(step + ": " + spng_strerror(status));
}

// The fewest bits per pixel that still name every palette entry.
std::uint8_t IndexBitDepth(std::size_t paletteSize) {
  if (paletteSize <= 2) return 1;
  if (paletteSize <= 4) return 2;
  if (paletteSize <= 16) return 4;
  return 8;
}

void CheckText(const PictureText& text) {
  const std::string& keyword = text.keyword;
  if (keyword.empty() || keyword.size() > 79) Fail("the text keyword \"" + keyword + "\" is not 1 to 79 characters long");
  if (keyword.find('\0') != std::string::npos) Fail("a text keyword contains a NUL byte");
  if (text.text.empty()) Fail("the text for \"" + keyword + "\" is empty");
  if (text.text.find('\0') != std::string::npos) Fail("the text for \"" + keyword + "\" contains a NUL byte");
}

void SetTexts(spng_ctx* context, const std::vector<PictureText>& texts) {
  if (texts.empty()) return;
  // libspng keeps these pointers until the chunks are written, which is within WritePng.
  static char noTranslation[] = "";
  std::vector<spng_text> chunks(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const PictureText& text = texts[i];
    CheckText(text);
    spng_text& chunk = chunks[i];
    std::memcpy(chunk.keyword, text.keyword.c_str(), text.keyword.size() + 1);
    chunk.text = const_cast<char*>(text.text.c_str());
    chunk.length = text.text.size();
    const bool compressed = text.text.size() > kLongestPlainText;
    if (IsPlainAscii(text.text)) {
      chunk.type = compressed ? SPNG_ZTXT : SPNG_TEXT;
    } else {
      chunk.type = SPNG_ITXT;
      chunk.compression_flag = compressed ? 1 : 0;
      chunk.language_tag = noTranslation;
      chunk.translated_keyword = noTranslation;
    }
  }
  const int status = spng_set_text(context, chunks.data(), static_cast<std::uint32_t>(chunks.size()));
  if (status == SPNG_ETEXT_KEYWORD) {
    Fail("a text keyword is not printable Latin-1 without leading, trailing or doubled spaces");
  }
  if (status != 0) Fail(std::string("the texts were refused: ") + spng_strerror(status));
}

// Packs one-byte palette indices into kDepth bits each, leftmost pixel in the high bits. Written
// for a fixed depth and whole bytes first, so that the compiler turns it into vector code.
template <unsigned kDepth>
void PackIndicesAt(const std::vector<std::uint8_t>& indices, std::vector<std::uint8_t>& packed) {
  constexpr std::size_t kPerByte = 8 / kDepth;
  const std::size_t whole = indices.size() / kPerByte;
  const std::uint8_t* __restrict in = indices.data();  // two buffers that never overlap
  std::uint8_t* __restrict out = packed.data();
  for (std::size_t n = 0; n < whole; ++n) {
    unsigned byte = 0;
    for (std::size_t k = 0; k < kPerByte; ++k) byte = byte << kDepth | in[n * kPerByte + k];
    out[n] = static_cast<std::uint8_t>(byte);
  }
  if (whole < packed.size()) {  // the last pixels, padded with zero bits
    unsigned byte = 0;
    for (std::size_t k = 0; k < kPerByte; ++k) {
      const std::size_t x = whole * kPerByte + k;
      byte = byte << kDepth | (x < indices.size() ? indices[x] : 0u);
    }
    packed[whole] = static_cast<std::uint8_t>(byte);
  }
}

void PackIndices(const std::vector<std::uint8_t>& indices, std::uint8_t depth, std::vector<std::uint8_t>& packed) {
  switch (depth) {
    case 1: return PackIndicesAt<1>(indices, packed);
    case 2: return PackIndicesAt<2>(indices, packed);
    default: return PackIndicesAt<4>(indices, packed);
  }
}

// A canvas bug would otherwise become a silently wrong colour, or spill into the next pixel.
void CheckIndices(const std::vector<std::uint8_t>& row, std::size_t paletteSize, int y) {
  std::uint8_t highest = 0;
  for (const std::uint8_t index : row) highest = std::max(highest, index);
  if (highest < paletteSize) return;
  const auto outside = std::find_if(row.begin(), row.end(), [&](std::uint8_t index) { return index >= paletteSize; });
  Fail("pixel " + std::to_string(outside - row.begin()) + " of row " + std::to_string(y) + " is colour " +
       std::to_string(*outside) + ", beyond the palette of " + std::to_string(paletteSize));
}

// The encoder's settings and the picture's header, palette and density, before any row.
void BeginImage(spng_ctx* png, const FileSink& sink, const PngLayout& layout, std::uint8_t depth,
                std::uint32_t pixelsPerMetre) {
  const bool indexed = !layout.palette.empty();
  const int level = layout.compressionLevel == -1 ? kDefaultPngCompressionLevel : layout.compressionLevel;
  Check(spng_set_option(png, SPNG_IMG_COMPRESSION_LEVEL, level), sink, "setting the compression");
  // Indexed rows of a flat-coloured drawing are runs of equal bytes: deflate's run-length strategy
  // finds them as well as its full search does, in less time (see kDefaultPngCompressionLevel).
  // Their deflate blocks are of 2,048 symbols rather than zlib's 16,384: each block's codes then
  // fit the runs of its rows (answer 2 at 1024 x 625: 14,781 bytes rather than 15,642), and the
  // encoder's tables, zeroed as it starts, are an eighth the size (47 page faults fewer, and 11%
  // faster).
  if (indexed) {
    Check(spng_set_option(png, SPNG_IMG_COMPRESSION_STRATEGY, Z_RLE), sink, "setting the compression");
    Check(spng_set_option(png, SPNG_IMG_MEM_LEVEL, kRunLengthMemoryLevel), sink, "setting the compression");
  }
  // On the program's flat-coloured drawings unfiltered RGB rows came out smaller than libspng's
  // adaptive filtering, and four times faster. Indexed rows are never filtered anyway.
  Check(spng_set_option(png, SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING), sink, "setting the row filters");

  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(layout.width);
  header.height = static_cast<std::uint32_t>(layout.height);
  header.bit_depth = depth;
  header.color_type = indexed ? SPNG_COLOR_TYPE_INDEXED : SPNG_COLOR_TYPE_TRUECOLOR;
  Check(spng_set_ihdr(png, &header), sink, "setting the header");
  if (indexed) {
    spng_plte palette{};
    palette.n_entries = static_cast<std::uint32_t>(layout.palette.size());
    for (std::size_t i = 0; i < layout.palette.size(); ++i) {
      palette.entries[i] = {layout.palette[i].red, layout.palette[i].green, layout.palette[i].blue, 255};
    }
    Check(spng_set_plte(png, &palette), sink, "setting the palette");
  }
  if (pixelsPerMetre != 0) {
    spng_phys density{pixelsPerMetre, pixelsPerMetre, 1};
    Check(spng_set_phys(png, &density), sink, "setting the pixel density");
  }
}

}  // namespace

void WritePng(std::FILE* file, const PngLayout& layout, const PngRowSource& rows, const PngMetadata& metadata) {
  if (file == nullptr) Fail("no file to write to");
  if (layout.width <= 0 || layout.height <= 0) {
    Fail("a picture of " + std::to_string(layout.width) + " x " + std::to_string(layout.height) + " pixels is empty");
  }
  if (layout.palette.size() > 256) Fail("a palette holds at most 256 colours");
  if (layout.compressionLevel < -1 || layout.compressionLevel > 9) {
    Fail("compression level " + std::to_string(layout.compressionLevel) + " is not between 0 and 9");
  }
  const bool indexed = !layout.palette.empty();
  const std::uint8_t depth = indexed ? IndexBitDepth(layout.palette.size()) : 8;
  const auto width = static_cast<std::size_t>(layout.width);

  EncoderContext context(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
  if (!context) throw std::bad_alloc();
  spng_ctx* png = context.get();
  FileSink sink{file};
  Check(spng_set_png_stream(png, WriteToSink, &sink), sink, "setting the output");
  BeginImage(png, sink, layout, depth, metadata.pixelsPerMetre);
  SetTexts(png, metadata.texts);
  Check(spng_encode_image(png, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE), sink,
        "starting the image");

  std::vector<std::uint8_t> row(indexed ? width : 3 * width);
  std::vector<std::uint8_t> packed(depth < 8 ? (width * depth + 7) / 8 : 0);
  for (int y = 0; y < layout.height; ++y) {
    rows(y, row.data());
    if (indexed) CheckIndices(row, layout.palette.size(), y);
    if (depth < 8) PackIndices(row, depth, packed);
    const std::vector<std::uint8_t>& scanline = depth < 8 ? packed : row;
    const int status = spng_encode_row(png, scanline.data(), scanline.size());
    if ((status != 0 && status != SPNG_EOI) || sink.error != 0) Check(status, sink, "encoding row " + std::to_string(y));
  }

  errno = 0;
  if (std::fflush(file) != 0 || std::ferror(file)) FailWithError(errno != 0 ? errno : EIO);
}

}  // namespace plant
