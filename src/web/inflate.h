#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "picture/inflate_outcome.h"

namespace plant {

struct Inflated {
  InflateOutcome result = InflateOutcome::kDamaged;
  std::vector<std::uint8_t> bytes;  // kInflated only
};

// The bytes a zlib stream (RFC 1950, deflate of RFC 1951) holds, checked against its Adler-32.
// A stream from outside may claim anything: it is refused as too large as soon as it would give
// more than `mostBytes`, and as damaged wherever it breaks a rule or ends early.
Inflated InflateZlib(std::span<const std::uint8_t> stream, std::size_t mostBytes);

}  // namespace plant
