#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

#include "numeric/clock_readings.h"

namespace plant {

// The live clock: the coarse real-time clock where the system has one. A browser has only the
// plain real-time clock (its Date, to the millisecond), and the page reads that.
#if defined(__EMSCRIPTEN__)
inline constexpr clockid_t kLiveClock = CLOCK_REALTIME;
#else
inline constexpr clockid_t kLiveClock = CLOCK_REALTIME_COARSE;
#endif

// Thrown when a replayed clock is asked for more readings than the drawing it replays had used: the
// recipe it came from is wrong, and the press that draws it says so.
struct ClockReadingsUsedUp {};

// Seconds since local midnight, fraction included, as a single. A live clock reads the coarse
// real-time clock, which ticks every few milliseconds and costs a few nanoseconds to read (the
// seeds it feeds change every 5 to 10 ms at the finest); the time zone is looked up only when the
// day changes, and a reading equal to the previous one is not converted again. A frozen clock
// always says its value, for tests and reproducible pictures; a replayed one says the readings
// an earlier drawing got, in order. Every reading given is kept, as runs of equal values.
class Clock {
 public:
  static Clock Live();
  static Clock Frozen(float secondsSinceMidnight);
  static Clock Replayed(std::vector<ClockRun> readings);

  float SecondsSinceMidnight() {
    const float seconds = frozen_ ? *frozen_ : replayed_ ? NextReplayed() : LiveReading();
    readings_.Add(seconds);
    return seconds;
  }

  // Every reading given so far.
  std::vector<ClockRun> readings() const { return readings_.runs(); }
  // For a replayed clock: whether every recorded reading was given.
  bool allReplayed() const { return !replayed_ || next_ == replayed_->size(); }

 private:
  Clock() = default;
  float LiveReading() {
    timespec now{};
    clock_gettime(kLiveClock, &now);
    if (now.tv_sec == last_.tv_sec && now.tv_nsec == last_.tv_nsec) return lastSeconds_;
    return Convert(now);
  }
  float Convert(const timespec& now);
  float NextReplayed() {
    if (next_ == replayed_->size()) throw ClockReadingsUsedUp();
    const ClockRun& run = (*replayed_)[next_];
    if (++usedOfRun_ == run.count) ++next_, usedOfRun_ = 0;
    return run.seconds;
  }

  std::optional<float> frozen_;
  std::optional<std::vector<ClockRun>> replayed_;
  std::size_t next_ = 0;           // the replayed run being given
  std::uint64_t usedOfRun_ = 0;    // readings of it given so far
  ClockRunRecorder readings_;
  std::time_t midnight_ = 0;      // today's local midnight
  std::time_t nextMidnight_ = 0;  // tomorrow's
  timespec last_{};
  float lastSeconds_ = 0;
};

}  // namespace plant
