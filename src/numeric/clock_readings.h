#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace plant {

inline constexpr std::uint64_t kMostReadingsInAClockRun = std::uint64_t{1} << 53;

// `count` equal clock readings in a row, count from 1 to kMostReadingsInAClockRun. A drawing reads
// the clock tens of thousands of times, mostly getting the value it got before, so its readings
// are kept as runs.
struct ClockRun {
  float seconds = 0;
  std::uint64_t count = 1;

  // Bit for bit: a replay must see the very readings the press saw, -0 apart from 0.
  friend bool operator==(const ClockRun& a, const ClockRun& b) {
    return std::bit_cast<std::uint32_t>(a.seconds) == std::bit_cast<std::uint32_t>(b.seconds) && a.count == b.count;
  }
};

// Appends one clock reading: lengthens the last run if the reading equals it bit for bit, else
// starts a new run. Inline, as a drawing calls it for every reading.
inline void AddClockReading(std::vector<ClockRun>& runs, float seconds) {
  if (!runs.empty() && std::bit_cast<std::uint32_t>(runs.back().seconds) == std::bit_cast<std::uint32_t>(seconds) &&
      runs.back().count < kMostReadingsInAClockRun) {
    ++runs.back().count;
  } else {
    runs.push_back({seconds, 1});
  }
}

}  // namespace plant
