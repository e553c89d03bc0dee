#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace plant {

// The bytes as a zlib stream (RFC 1950) of one deflate block with the fixed codes, in which a run of
// equal bytes is a copy of the byte before: the run-length strategy that suits the picture's rows
// of flat colour. The page has no zlib, and this is all its PNG needs.
std::vector<std::uint8_t> DeflateRuns(std::span<const std::uint8_t> bytes);

// The Adler-32 checksum a zlib stream ends with.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes);

}  // namespace plant
