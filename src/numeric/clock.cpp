/*
 * Builds the three kinds of Clock and turns a live timespec into seconds since local midnight.
 * Today's and tomorrow's midnights are kept, so the time zone is looked up again only when a
 * reading falls outside that day.
 */
#include "numeric/clock.h"

namespace plant {
namespace {

std::time_t LocalMidnight(std::time_t day, int dayOffset) {
  std::tm local{};
  localtime_r(&day, &local);
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  // mktime normalises the day, so the 31st plus one becomes the 1st of the next month.
  local.tm_mday += dayOffset;
  local.tm_isdst = -1;  // let mktime decide: midnight may fall on either side of a DST change
  return std::mktime(&local);
}

}  // namespace

Clock Clock::Live() { return Clock(); }

Clock Clock::Replayed(std::vector<ClockRun> readings) {
  Clock clock;
  clock.replayed_ = std::move(readings);
  return clock;
}

Clock Clock::Frozen(float secondsSinceMidnight) {
  Clock clock;
  clock.frozen_ = secondsSinceMidnight;
  return clock;
}

float Clock::Convert(const timespec& now) {
  // Both midnights start at 0, so the first reading always works them out.
  if (now.tv_sec < midnight_ || now.tv_sec >= nextMidnight_) {
    midnight_ = LocalMidnight(now.tv_sec, 0);
    nextMidnight_ = LocalMidnight(now.tv_sec, 1);
  }
  last_ = now;
  // The difference is taken in whole seconds before the conversion to float, so the single's
  // precision covers at most a day rather than the epoch time.
  lastSeconds_ = static_cast<float>(static_cast<double>(now.tv_sec - midnight_) + now.tv_nsec * 1e-9);
  return lastSeconds_;
}

}  // namespace plant
