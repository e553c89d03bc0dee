#pragma once

// PNG files taken apart and put together chunk by chunk, to damage them or to craft them.

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace plant::testing {

using Bytes = std::vector<unsigned char>;

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary) << std::string(bytes.begin(), bytes.end());
}

struct Chunk {
  std::size_t offset;  // of its length field
  std::uint32_t length;
  std::string type;
};

inline void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

inline std::vector<Chunk> Chunks(const Bytes& png) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + chunks.back().length) {
    const std::uint32_t length = std::uint32_t{png[at]} << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    chunks.push_back({at, length, std::string(png.begin() + at + 4, png.begin() + at + 8)});
  }
  return chunks;
}

inline Chunk First(const Bytes& png, const std::string& type) {
  for (const Chunk& chunk : Chunks(png)) {
    if (chunk.type == type) return chunk;
  }
  throw std::runtime_error("no " + type + " chunk");
}

// Recomputes a chunk's CRC after its data was changed on purpose.
inline void FixCrc(Bytes& png, const Chunk& chunk) {
  const std::uint32_t crc = crc32(0, png.data() + chunk.offset + 4, 4 + chunk.length);
  PutU32(png, chunk.offset + 8 + chunk.length, crc);
}

// Appends a whole chunk, its checksum right.
inline void AppendChunk(Bytes& png, const std::string& type, const std::string& data) {
  const std::size_t at = png.size();
  png.resize(at + 12 + data.size());
  PutU32(png, at, static_cast<std::uint32_t>(data.size()));
  std::copy(type.begin(), type.end(), png.begin() + at + 4);
  std::copy(data.begin(), data.end(), png.begin() + at + 8);
  FixCrc(png, {at, static_cast<std::uint32_t>(data.size()), type});
}

// The signature and a header for an 8-bit greyscale picture of the given size, nothing else yet.
inline Bytes PngStart(std::uint32_t width, std::uint32_t height, unsigned char depth = 8, unsigned char colour = 0) {
  Bytes png = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
  std::string header(13, '\0');
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<char>(width >> (24 - 8 * i));
    header[4 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  header[8] = static_cast<char>(depth);
  header[9] = static_cast<char>(colour);
  AppendChunk(png, "IHDR", header);
  return png;
}

inline std::string Deflated(const std::string& text) {
  uLongf size = compressBound(text.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  out.resize(size);
  return out;
}

}  // namespace plant::testing
