/*
 * Writes a canvas out as a complete PNG in memory, and supplies the CRC-32 that its chunks and the
 * page's reader both use. CanvasPngBytes puts down the signature, then IHDR, PLTE, an optional
 * pHYs, one text chunk per PictureText, a single IDAT and IEND, in that order. Each chunk goes
 * through PutChunk, which frames the data with its length and CRC. Text is stored raw or deflated
 * by TextChunkData, and pixels are packed two to a byte by PackedRows before being deflated.
 */
#include "web/png_bytes.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "web/deflate_runs.h"

namespace plant {
namespace {

constexpr std::uint8_t kSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
constexpr std::size_t kLongestPlainText = 256;

// Big-endian, as PNG requires: 300 goes out as 0, 0, 1, 44.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data) {
  PutWord(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length word, so it starts where the type is
  // written.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutWord(out, PngCrc32(0, std::span(out).subspan(typeAt)));
}

std::vector<std::uint8_t> TextChunkData(const PictureText& text, bool compressed, bool international) {
  std::vector<std::uint8_t> data(text.keyword.begin(), text.keyword.end());
  data.push_back(0);
  // The four bytes are the compression flag, method 0, and two empty terminated strings, the
  // language tag and the translated keyword.
  if (international) data.insert(data.end(), {static_cast<std::uint8_t>(compressed), 0, 0, 0});  // flag, method, no language
  if (!compressed) {
    data.insert(data.end(), text.text.begin(), text.text.end());
    return data;
  }
  // zTXt carries its method byte after the keyword's NUL, whereas iTXt already carries it in the
  // header above.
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
      // An odd width leaves the last byte's low half 0: a width of 5 gives 3 bytes a row, the last
      // holding one pixel.
      const unsigned right = x + 1 < width ? pixel[x + 1] : 0u;
      rows.push_back(static_cast<std::uint8_t>(pixel[x] << 4 | right));
    }
  }
  return rows;
}

}  // namespace

// Table-driven and bit-reflected, with the table built once on the first call. Inverting on the
// way in undoes the inversion on the way out, so passing an earlier result as `crc` continues the
// same checksum over more bytes.
std::uint32_t PngCrc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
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

std::vector<std::uint8_t> CanvasPngBytes(const RasterCanvas& canvas, std::uint32_t pixelsPerMetre,
                                         const std::vector<PictureText>& texts) {
  std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
  std::vector<std::uint8_t> header;
  PutWord(header, static_cast<std::uint32_t>(canvas.width()));
  PutWord(header, static_cast<std::uint32_t>(canvas.height()));
  // The colour type is indexed, so PLTE must follow before IDAT, as it does here.
  header.insert(header.end(), {4, 3, 0, 0, 0});  // four bits, indexed, deflate, no filters, not interlaced
  PutChunk(out, "IHDR", header);
  std::vector<std::uint8_t> palette;
  for (const Rgb colour : RasterCanvas::kPixelColours) {
    palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
  }
  PutChunk(out, "PLTE", palette);
  // A density of 0 leaves out pHYs altogether.
  if (pixelsPerMetre != 0) {
    std::vector<std::uint8_t> density;
    PutWord(density, pixelsPerMetre);
    PutWord(density, pixelsPerMetre);
    density.push_back(1);  // the metre
    PutChunk(out, "pHYs", density);
  }
  for (const PictureText& text : texts) {
    const bool compressed = text.text.size() > kLongestPlainText;
    const bool international = !IsPlainAscii(text.text);
    // Text that is not plain ASCII always goes in iTXt, compressed or not. A 300-byte ASCII text
    // goes in zTXt, and a 100-byte one in tEXt.
    PutChunk(out, international ? "iTXt" : compressed ? "zTXt" : "tEXt", TextChunkData(text, compressed, international));
  }
  // This matches PackedRows's row length: a width of 5 gives 1 + 3 = 4.
  const std::size_t rowLength = 1 + (static_cast<std::size_t>(canvas.width()) + 1) / 2;  // the filter byte, then the pixels
  PutChunk(out, "IDAT", DeflateRuns(PackedRows(canvas), rowLength));
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace plant
