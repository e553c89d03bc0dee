#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plant::testing {

// An animated GIF decoded whole by giflib, each frame composed over the ones before as a player
// shows it.
struct DecodedGif {
  int width = 0, height = 0;
  std::vector<std::vector<std::uint32_t>> frames;  // 0xFFRRGGBB, top row first
  std::vector<int> centiseconds;                   // each frame's delay
  bool loops = false;                              // a Netscape looping extension
};

// Throws std::runtime_error with giflib's words when the bytes do not decode.
DecodedGif DecodeGif(std::span<const std::uint8_t> bytes);
DecodedGif ReadGif(const std::string& path);

}  // namespace plant::testing
