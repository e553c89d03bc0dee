#pragma once

// Pictures from outside, good and crafted to break each rule a picture's texts are read by, with
// the verdict both programs must give them: plant-render --replay natively, the page in memory.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "failure/failure.h"
#include "picture/text_chunks.h"
#include "support/png_chunks.h"

namespace plant::testing {

struct CraftedPicture {
  CraftedPicture(std::string name, Bytes png, std::optional<Reason> refusal, long long number = 0,
                 std::string detail = {}, Action action = Action::kReadPicture)
      : name(std::move(name)),
        png(std::move(png)),
        refusal(refusal),
        number(number),
        detail(std::move(detail)),
        action(action) {}
  std::string name;  // also its file name, without ".png"
  Bytes png;
  std::optional<Reason> refusal;  // none: its recipe is read
  long long number = 0;
  std::string detail;  // checked where not empty
  Action action = Action::kReadPicture;
};

// A recipe that reads and draws nothing, so that a picture carrying it replays at once.
inline const std::string kEmptyRecipe = "plant recipe 1\nprogram plant-render 1.1.0\ncanvas 64x48 scale 1\n";

inline std::string TextData(const std::string& keyword, const std::string& text) { return keyword + '\0' + text; }
inline std::string CompressedData(const std::string& keyword, const std::string& stream) {
  return keyword + std::string(2, '\0') + stream;  // its method: deflate
}

// A zlib stream of "A" whose literal code is incomplete (two codes of two bits): zlib refuses it.
inline std::string IncompleteCodeStream() {
  std::string out = "\x78\x01";
  unsigned long bits = 0;
  int count = 0;
  const auto put = [&](unsigned value, int width) {  // extra bits and header fields, low bit first
    bits |= static_cast<unsigned long>(value) << count;
    for (count += width; count >= 8; count -= 8, bits >>= 8) out += static_cast<char>(bits & 0xFF);
  };
  const auto code = [&](unsigned value, int width) {  // Huffman codes, high bit first
    for (int i = width - 1; i >= 0; --i) put((value >> i) & 1, 1);
  };
  put(1, 1), put(2, 2), put(0, 5), put(0, 5), put(14, 4);  // last, dynamic, 257 + 1 codes, 18 lengths
  for (const int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1}) {
    put(symbol == 18 || symbol == 0 || symbol == 2 || symbol == 1 ? 2 : 0, 3);
  }
  // Length codes: 0 -> 00, 1 -> 01, 2 -> 10, 18 (a run of zeros) -> 11.
  code(3, 2), put(65 - 11, 7);                      // literals 0..64: none
  code(2, 2);                                       // 'A': two bits
  code(3, 2), put(127, 7), code(3, 2), put(41, 7);  // 66..255: none
  code(2, 2);                                       // end of block: two bits
  code(1, 2);                                       // the one distance: one bit
  code(0, 2), code(1, 2);                           // 'A', end of block
  if (count > 0) put(0, 8 - count);
  return out + std::string("\x00\x42\x00\x42", 4);  // the Adler-32 of "A"
}

// A picture of 4 x 4 pixels carrying `chunks` (type, data) between its palette and its image data.
inline Bytes PictureWith(const std::vector<std::pair<std::string, std::string>>& chunks) {
  Bytes png = PngStart(4, 4, 8, 3);
  AppendChunk(png, "PLTE", std::string(3, '\xFF'));
  for (const auto& [type, data] : chunks) AppendChunk(png, type, data);
  AppendChunk(png, "IDAT", Deflated(std::string(20, '\0')));
  AppendChunk(png, "IEND", "");
  return png;
}

inline Bytes Damaged(Bytes png, const std::string& type, std::size_t intoData = 0) {
  const Chunk chunk = First(png, type);
  png[chunk.offset + 8 + intoData] ^= 0x20;
  return png;
}

inline Bytes Cut(const Bytes& png, std::size_t size) {
  return Bytes(png.begin(), png.begin() + static_cast<long>(size));
}

std::vector<CraftedPicture> CraftedPictures();

}  // namespace plant::testing
