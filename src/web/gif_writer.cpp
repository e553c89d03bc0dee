/*
 * Writes an animated GIF89a into one growing byte vector. The first Add writes the header, the
 * global palette and the application extensions, sized by that frame. Each Add then appends a
 * graphic control block, an image descriptor and the frame's indices as LZW data. Compress builds
 * the variable-width codes, and CodeStream packs them into the length-led sub-blocks GIF uses,
 * appending to the same vector. Finish appends the trailer and hands the bytes over, so every
 * frame must be added before it.
 */
#include "web/gif_writer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "picture/gif_text_extension.h"

namespace plant {
namespace {

// The LZW minimum code size written before each frame's data; the codes themselves start one bit
// wider, at 6.
constexpr int kCodeBits = 5;  // the palette's 32 indices
// Clear is 32 and end of information 33, so the first free table code is 34.
constexpr int kClear = 1 << kCodeBits, kEnd = kClear + 1;
constexpr int kMostCode = 4095;  // twelve bits

// Codes packed from the lowest bit up, in sub-blocks of at most 255 bytes, as GIF keeps them.
class CodeStream {
 public:
  explicit CodeStream(std::vector<std::uint8_t>& out) : out_(out) {}
  // Ors the code in above the bits still waiting and sends each full byte, lowest first: a 6-bit
  // code after 4 waiting bits sends one byte and leaves 2 waiting.
  void Put(int code, int bits) {
    pending_ |= static_cast<std::uint32_t>(code) << pendingBits_;
    for (pendingBits_ += bits; pendingBits_ >= 8; pendingBits_ -= 8, pending_ >>= 8) Block(static_cast<std::uint8_t>(pending_));
  }
  // A partial last byte goes out padded with zero bits, then the short final sub-block, then the
  // zero-length block that ends the image data.
  void End() {
    if (pendingBits_ > 0) Block(static_cast<std::uint8_t>(pending_));
    if (!block_.empty()) Flush();
    out_.push_back(0);
  }

 private:
  // A sub-block is sent as soon as it holds 255 bytes, the most its one-byte length can count.
  void Block(std::uint8_t byte) {
    block_.push_back(byte);
    if (block_.size() == 255) Flush();
  }
  void Flush() {
    out_.push_back(static_cast<std::uint8_t>(block_.size()));
    out_.insert(out_.end(), block_.begin(), block_.end());
    block_.clear();
  }
  std::vector<std::uint8_t>& out_;
  std::vector<std::uint8_t> block_;
  std::uint32_t pending_ = 0;
  int pendingBits_ = 0;
};

// LZW as GIF decoders expect it: a clear code first, the code width growing as the table does, and
// a fresh table once it holds 4096 codes.
void Compress(const std::vector<std::uint8_t>& indices, std::vector<std::uint8_t>& out) {
  constexpr int kSymbols = 1 << kCodeBits;
  // child[code * 32 + index] is the code for the string `code` followed by `index`, or -1 while
  // there is none.
  std::vector<std::int16_t> child(static_cast<std::size_t>(kMostCode + 1) * kSymbols, -1);  // code and index to code
  CodeStream stream(out);
  int next = kEnd + 1, bits = kCodeBits + 1;
  // Writes at the current width, then widens once the next code to be assigned no longer fits:
  // with bits 6 and next 64, the following codes go out in 7 bits, never past 12.
  const auto put = [&](int code) {
    stream.Put(code, bits);
    if (next >= (1 << bits) && bits < 12) ++bits;
  };
  put(kClear);
  // An empty frame gives only the clear and end codes.
  int current = indices.empty() ? -1 : indices[0];
  for (std::size_t at = 1; at < indices.size(); ++at) {
    const int index = indices[at];
    std::int16_t& known = child[static_cast<std::size_t>(current) * kSymbols + index];
    if (known >= 0) {
      current = known;
      continue;
    }
    // The longest known string goes out, and the new index starts the next string; the old string
    // plus that index becomes code `next` unless the table is full.
    put(current);
    current = index;
    // At 4095 no entry is added: a clear code goes out and the table restarts at code 34 and 6
    // bits.
    if (next >= kMostCode) {
      put(kClear);
      next = kEnd + 1, bits = kCodeBits + 1;
      std::fill(child.begin(), child.end(), -1);
    } else {
      known = static_cast<std::int16_t>(next++);
    }
  }
  if (current >= 0) put(current);
  put(kEnd);
  stream.End();
}

}  // namespace

void GifWriter::Begin(int width, int height) {
  // The header, then the logical screen's width and height, taken from the first frame.
  for (char c : std::string_view("GIF89a")) Byte(static_cast<std::uint8_t>(c));
  Word(width), Word(height);
  Byte(0xF4), Byte(0), Byte(0);  // a global palette of 2^5 colours, 8 bits a primary; background 0
  for (int index = 0; index < kGrowthPaletteSize; ++index) {
    const Rgb colour = GrowthPaletteColour(index);
    Byte(colour.red), Byte(colour.green), Byte(colour.blue);
  }
  if (loop_) Application("NETSCAPE2.0", {1, 0, 0});  // start again, for ever
  for (const PictureText& text : texts_) {
    // Each text gets an extension of its own: keyword, a zero byte, then the text.
    std::vector<std::uint8_t> data(text.keyword.begin(), text.keyword.end());
    data.push_back(0);
    data.insert(data.end(), text.text.begin(), text.text.end());
    Application(kGifTextApplication.data(), data);
  }
}

// Little-endian 16 bits; only the low 16 bits of value are kept, so 70000 would be written as
// 4464.
void GifWriter::Word(int value) { Byte(static_cast<std::uint8_t>(value & 0xFF)), Byte(static_cast<std::uint8_t>(value >> 8)); }

// 600 bytes go out as sub-blocks of 255, 255 and 90, then the zero block that closes them.
void GifWriter::Text(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at < size; at += 255) {
    const std::size_t part = std::min<std::size_t>(255, size - at);
    Byte(static_cast<std::uint8_t>(part));
    bytes_.insert(bytes_.end(), data + at, data + at + part);
  }
  Byte(0);
}

// All 11 identifier bytes are copied, so `identifier` must hold at least 11 characters.
void GifWriter::Application(const char* identifier, const std::vector<std::uint8_t>& data) {
  Byte(0x21), Byte(0xFF), Byte(11);
  bytes_.insert(bytes_.end(), identifier, identifier + 11);
  Text(data.data(), data.size());
}

void GifWriter::Add(const GrowthFrame& frame) {
  // The first frame writes the file's head. The graphic control's 0x05 keeps each frame in place
  // and makes kUnchangedIndex transparent, with the delay in hundredths of a second.
  if (bytes_.empty()) Begin(frame.width, frame.height);
  // Drawn over the frames before; the unchanged index lets them show through.
  Byte(0x21), Byte(0xF9), Byte(4), Byte(0x05), Word(frame.centiseconds), Byte(kUnchangedIndex), Byte(0);
  // The final 0 means no local palette and no interlace.
  Byte(0x2C), Word(frame.left), Word(frame.top), Word(frame.width), Word(frame.height), Byte(0);
  Byte(kCodeBits);
  Compress(frame.indices, bytes_);
}

std::vector<std::uint8_t> GifWriter::Finish() {
  // The GIF trailer; the vector is then moved out to the caller.
  Byte(0x3B);
  return std::move(bytes_);
}

std::vector<std::uint8_t> GrowthGif(const Recipe& recipe, const GrowthOptions& options, const std::vector<PictureText>& texts,
                                    const PressSettings& settings) {
  // DrawGrowth hands each frame to the writer as it is drawn; on a failure the part-built file is
  // dropped and Failed is thrown.
  GifWriter gif(options.loop, texts);
  const std::optional<Failure> failure =
      DrawGrowth(recipe, "the picture", options, settings, [&](const GrowthFrame& frame) { gif.Add(frame); });
  if (failure) throw Failed(*failure);
  return gif.Finish();
}

}  // namespace plant
