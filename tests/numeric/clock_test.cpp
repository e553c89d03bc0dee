#include "numeric/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include <unistd.h>

namespace plant {
namespace {

TEST(Clock, FrozenClockAlwaysSaysItsValue) {
  Clock clock = Clock::Frozen(43200.25f);
  EXPECT_EQ(clock.SecondsSinceMidnight(), 43200.25f);
  EXPECT_EQ(clock.SecondsSinceMidnight(), 43200.25f);
}

// Seconds since local midnight for a coarse real-time reading, worked out independently.
float SecondsSinceLocalMidnight(const timespec& at) {
  std::tm local{};
  localtime_r(&at.tv_sec, &local);
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  local.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&local);
  return static_cast<float>(static_cast<double>(at.tv_sec - midnight) + at.tv_nsec * 1e-9);
}

// Every reading, a fresh one and one repeated from the clock's last conversion alike, lies between
// the coarse real time just before it and just after it: the cache never hands back a stale value.
TEST(Clock, LiveClockReadsSecondsSinceLocalMidnightNowNotEarlier) {
  Clock clock = Clock::Live();
  for (int i = 0; i < 2000; ++i) {
    timespec before{}, after{};
    clock_gettime(CLOCK_REALTIME_COARSE, &before);
    const float seconds = clock.SecondsSinceMidnight();
    clock_gettime(CLOCK_REALTIME_COARSE, &after);
    const float earliest = SecondsSinceLocalMidnight(before);
    const float latest = SecondsSinceLocalMidnight(after);
    if (latest < earliest) continue;  // midnight passed between the two
    ASSERT_GE(seconds, earliest) << "reading " << i;
    ASSERT_LE(seconds, latest) << "reading " << i;
    if (i % 100 == 0) usleep(1500);  // let the coarse clock tick now and then
  }
}

}  // namespace
}  // namespace plant
