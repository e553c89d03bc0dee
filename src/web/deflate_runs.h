#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace plant {

// The bytes as a zlib stream (RFC 1950) in which the only copies are of a run of equal bytes from
// the byte before and, given the picture's `rowLength` (its row's bytes with the filter byte), of a
// stretch equal to the one a row above: the run-length strategy that suits the picture's rows of
// flat colour, with Huffman codes made for the bytes and blocks split where new codes pay. The
// page has no zlib, and this is all its PNG needs.
std::vector<std::uint8_t> DeflateRuns(std::span<const std::uint8_t> bytes, std::size_t rowLength = 0);

// The Adler-32 checksum a zlib stream ends with.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes);

}  // namespace plant
