/*
 * Decodes a whole animated GIF from memory with giflib and composes its frames the way a player
 * shows them. DecodeGif feeds giflib through ReadMemory, slurps every frame, then paints each
 * frame's opaque pixels onto one screen buffer that carries over from frame to frame, storing a
 * copy after each. Each frame's delay and any looping extension are collected alongside. ReadGif
 * only loads a file's bytes and hands them to DecodeGif.
 */
#include "support/gif_reader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace plant::testing {
namespace {

// The read position into the caller's bytes, shared with giflib through UserData.
struct Memory {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

// Copies at most what remains, so near the end it returns fewer bytes than asked: with 10 left and
// 16 asked, it copies and returns 10.
int ReadMemory(GifFileType* gif, GifByteType* into, int size) {
  auto* memory = static_cast<Memory*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), memory->bytes.size() - memory->at);
  std::memcpy(into, memory->bytes.data() + memory->at, n);
  memory->at += n;
  return static_cast<int>(n);
}

// Always opaque: red 255, green 0, blue 16 gives 0xFFFF0010.
std::uint32_t Colour(const GifColorType& colour) {
  return 0xFF000000u | (std::uint32_t{colour.Red} << 16) | (std::uint32_t{colour.Green} << 8) | colour.Blue;
}

// Looks for the 11-byte application identifier among the frame's extension blocks.
bool Loops(const SavedImage& image) {
  for (int n = 0; n + 1 < image.ExtensionBlockCount; ++n) {
    const ExtensionBlock& block = image.ExtensionBlocks[n];
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

DecodedGif DecodeGif(std::span<const std::uint8_t> bytes) {
  Memory memory{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&memory, ReadMemory, &error);
  if (gif == nullptr) throw std::runtime_error(GifErrorString(error));
  if (DGifSlurp(gif) != GIF_OK) {
    const std::string words = GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    throw std::runtime_error(words);
  }
  DecodedGif decoded;
  decoded.width = gif->SWidth, decoded.height = gif->SHeight;
  // Starts opaque white and is never cleared, so pixels a frame leaves out or marks transparent
  // keep the earlier frame's colour.
  std::vector<std::uint32_t> shown(static_cast<std::size_t>(decoded.width) * decoded.height, 0xFFFFFFFFu);
  for (int n = 0; n < gif->ImageCount; ++n) {
    const SavedImage& image = gif->SavedImages[n];
    decoded.loops = decoded.loops || Loops(image);
    // Set to no transparent colour before giflib fills it from the frame's extensions.
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, n, &control);
    // A frame's own palette wins over the screen's.
    const ColorMapObject* palette = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& at = image.ImageDesc;
    for (int row = 0; row < at.Height; ++row) {
      for (int column = 0; column < at.Width; ++column) {
        const int index = image.RasterBits[static_cast<std::size_t>(row) * at.Width + column];
        if (index == control.TransparentColor) continue;
        // Checked before writing, so a malformed frame throws instead of writing outside the
        // buffer.
        if (at.Top + row >= decoded.height || at.Left + column >= decoded.width || index >= palette->ColorCount) {
          throw std::runtime_error("a frame reaches outside the screen or its palette");
        }
        shown[static_cast<std::size_t>(at.Top + row) * decoded.width + at.Left + column] = Colour(palette->Colors[index]);
      }
    }
    // Pushes a copy, so later frames do not change this one.
    decoded.frames.push_back(shown);
    decoded.centiseconds.push_back(control.DelayTime);
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

DecodedGif ReadGif(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return DecodeGif(bytes);
}

}  // namespace plant::testing
