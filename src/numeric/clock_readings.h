#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "numeric/bit_cast.h"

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
    return BitCast<std::uint32_t>(a.seconds) == BitCast<std::uint32_t>(b.seconds) && a.count == b.count;
  }
};

// Clock readings as they come, kept as runs. The run under way is held apart from the finished
// ones, in two members: a drawing reads the clock tens of thousands of times, and lengthening the
// run is then the whole cost of keeping its readings.
class ClockRunRecorder {
 public:
  ClockRunRecorder() = default;
  // Goes on from runs already kept.
  explicit ClockRunRecorder(std::vector<ClockRun> runs) : finished_(std::move(runs)) {
    if (!finished_.empty()) current_ = finished_.back(), finished_.pop_back();
  }

  // Lengthens the run under way if the reading equals it bit for bit (and the run is not full),
  // else starts a new run.
  void Add(float seconds) {
    if (current_.count != 0 && BitCast<std::uint32_t>(seconds) == BitCast<std::uint32_t>(current_.seconds) &&
        current_.count < kMostReadingsInAClockRun) {
      ++current_.count;
    } else {
      if (current_.count != 0) finished_.push_back(current_);
      current_ = {seconds, 1};
    }
  }

  std::vector<ClockRun> runs() const {
    std::vector<ClockRun> all = finished_;
    if (current_.count != 0) all.push_back(current_);
    return all;
  }

 private:
  std::vector<ClockRun> finished_;
  ClockRun current_{0, 0};  // none while its count is 0
};

}  // namespace plant
