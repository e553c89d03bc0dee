#include "web/png_bytes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "failure/failure.h"
#include "web/deflate_runs.h"
#include "web/inflate.h"

namespace plant {
namespace {

constexpr std::uint8_t kSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
constexpr std::size_t kLongestPlainText = 256;
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  crc = ~crc;
  for (const std::uint8_t byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}

std::uint32_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data) {
  PutWord(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutWord(out, Crc32(std::span(out).subspan(typeAt)));
}

std::vector<std::uint8_t> TextChunkData(const PngText& text, bool compressed, bool international) {
  std::vector<std::uint8_t> data(text.keyword.begin(), text.keyword.end());
  data.push_back(0);
  if (international) data.insert(data.end(), {static_cast<std::uint8_t>(compressed), 0, 0, 0});  // flag, method, no language
  if (!compressed) {
    data.insert(data.end(), text.text.begin(), text.text.end());
    return data;
  }
  if (!international) data.push_back(0);  // deflate
  const std::vector<std::uint8_t> deflated =
      DeflateRuns({reinterpret_cast<const std::uint8_t*>(text.text.data()), text.text.size()});
  data.insert(data.end(), deflated.begin(), deflated.end());
  return data;
}

// Rows of four-bit indices, each after its filter byte (none).
std::vector<std::uint8_t> PackedRows(const RasterCanvas& canvas) {
  const auto width = static_cast<std::size_t>(canvas.width());
  const std::size_t rowBytes = (width + 1) / 2;
  std::vector<std::uint8_t> rows;
  rows.reserve((rowBytes + 1) * static_cast<std::size_t>(canvas.height()));
  for (int y = 0; y < canvas.height(); ++y) {
    const RasterCanvas::Pixel* pixel = canvas.pixels() + width * static_cast<std::size_t>(y);
    rows.push_back(0);
    for (std::size_t x = 0; x < width; x += 2) {
      const unsigned right = x + 1 < width ? pixel[x + 1] : 0u;
      rows.push_back(static_cast<std::uint8_t>(pixel[x] << 4 | right));
    }
  }
  return rows;
}

}  // namespace

std::vector<std::uint8_t> CanvasPngBytes(const RasterCanvas& canvas, std::uint32_t pixelsPerMetre,
                                         const std::vector<PngText>& texts) {
  std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
  std::vector<std::uint8_t> header;
  PutWord(header, static_cast<std::uint32_t>(canvas.width()));
  PutWord(header, static_cast<std::uint32_t>(canvas.height()));
  header.insert(header.end(), {4, 3, 0, 0, 0});  // four bits, indexed, deflate, no filters, not interlaced
  PutChunk(out, "IHDR", header);
  std::vector<std::uint8_t> palette;
  for (int pixel = 0; pixel < RasterCanvas::kPaletteSize; ++pixel) {
    const Rgb colour = RasterCanvas::ColourOf(static_cast<RasterCanvas::Pixel>(pixel));
    palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
  }
  PutChunk(out, "PLTE", palette);
  if (pixelsPerMetre != 0) {
    std::vector<std::uint8_t> density;
    PutWord(density, pixelsPerMetre);
    PutWord(density, pixelsPerMetre);
    density.push_back(1);  // the metre
    PutChunk(out, "pHYs", density);
  }
  for (const PngText& text : texts) {
    const bool compressed = text.text.size() > kLongestPlainText;
    const bool international = !IsPlainAscii(text.text);
    PutChunk(out, international ? "iTXt" : compressed ? "zTXt" : "tEXt", TextChunkData(text, compressed, international));
  }
  PutChunk(out, "IDAT", DeflateRuns(PackedRows(canvas)));
  PutChunk(out, "IEND", {});
  return out;
}

namespace {

// Why a picture from outside is refused, said where it is found.
[[noreturn]] void Refuse(const std::string& name, Reason reason, std::string detail = {}, long long number = 0) {
  throw Failed(OwnFailure(Action::kReadPicture, name, reason, number, std::move(detail)));
}

// One text chunk's keyword and text; `budget` is what text may still take.
PngText ReadTextChunk(const std::string& type, std::span<const std::uint8_t> data, std::size_t& budget,
                          std::size_t mostTextBytes, const std::string& name) {
  const auto damaged = [&] { Refuse(name, Reason::kDamaged, "a " + type + " chunk breaks the PNG rules"); };
  const auto nul = std::find(data.begin(), data.end(), std::uint8_t{0});
  if (nul == data.end() || nul == data.begin() || nul - data.begin() > 79) damaged();
  PngText text{std::string(data.begin(), nul), {}};
  std::span<const std::uint8_t> rest = data.subspan(static_cast<std::size_t>(nul - data.begin()) + 1);
  bool compressed = type == "zTXt";
  if (type == "iTXt") {
    if (rest.size() < 2 || rest[1] != 0) damaged();
    compressed = rest[0] != 0;
    rest = rest.subspan(2);
    for (int field = 0; field < 2; ++field) {  // the language tag and the translated keyword
      const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
      if (end == rest.end()) damaged();
      rest = rest.subspan(static_cast<std::size_t>(end - rest.begin()) + 1);
    }
  } else if (compressed) {
    if (rest.empty() || rest[0] != 0) damaged();
    rest = rest.subspan(1);
  }
  std::vector<std::uint8_t> inflated;
  if (compressed) {
    Inflated result = InflateZlib(rest, budget);
    if (result.result == InflateResult::kDamaged) Refuse(name, Reason::kDamaged, "a compressed text does not inflate");
    if (result.result == InflateResult::kTooLarge) Refuse(name, Reason::kTooMuchText, {}, static_cast<long long>(mostTextBytes));
    inflated = std::move(result.bytes);
    rest = inflated;
  }
  if (rest.size() > budget) Refuse(name, Reason::kTooMuchText, {}, static_cast<long long>(mostTextBytes));
  budget -= rest.size();
  const std::string_view bytes(reinterpret_cast<const char*>(rest.data()), rest.size());
  text.text = type == "iTXt" ? std::string(bytes) : Latin1ToUtf8(bytes);
  return text;
}

}  // namespace

PngTextChunks ReadPngTextChunks(std::span<const std::uint8_t> png, std::size_t mostTextBytes, const std::string& name) {
  if (png.empty()) Refuse(name, Reason::kEmpty);
  if (png.size() < sizeof kSignature || std::memcmp(png.data(), kSignature, sizeof kSignature) != 0) {
    Refuse(name, Reason::kNotPng);
  }
  PngTextChunks found;
  std::size_t budget = mostTextBytes;
  for (std::size_t at = sizeof kSignature;;) {
    if (png.size() - at < 12) Refuse(name, Reason::kEndsEarly);  // before IEND
    const std::uint32_t length = Word(png, at);
    if (length > kLongestChunk) Refuse(name, Reason::kDamaged, "a chunk is longer than 2^31 - 1 bytes");
    if (png.size() - at - 12 < length) Refuse(name, Reason::kEndsEarly);
    const std::span<const std::uint8_t> typeAndData = png.subspan(at + 4, 4 + std::size_t{length});
    if (Crc32(typeAndData) != Word(png, at + 8 + length)) Refuse(name, Reason::kDamaged, "a chunk's CRC is wrong");
    const std::string type(typeAndData.begin(), typeAndData.begin() + 4);
    const std::span<const std::uint8_t> data = typeAndData.subspan(4);
    const bool first = at == sizeof kSignature;
    if (first != (type == "IHDR") || (first && length != 13)) Refuse(name, Reason::kDamaged, "IHDR is not its first chunk");
    if (type == "IEND") return found;
    if (type == "tEXt" || type == "zTXt" || type == "iTXt") {
      found.texts.push_back(ReadTextChunk(type, data, budget, mostTextBytes, name));
    }
    at += 12 + std::size_t{length};
  }
}

}  // namespace plant
