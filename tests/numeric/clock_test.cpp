#include "numeric/clock.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ctime>
#include <vector>

#include <unistd.h>

namespace plant {
namespace {

// A replayed clock gives an earlier drawing's readings in order, run by run, keeps them as it gives
// them, and says when they are all given and when a drawing asks for more than there were.
TEST(Clock, ReplayedClockGivesEveryRecordedReadingInOrderAndNoMore) {
  const std::vector<ClockRun> recorded = {{43200.25f, 3}, {-0.0f, 1}, {0.0f, 2}, {43200.25f, 1}};
  Clock clock = Clock::Replayed(recorded);
  std::vector<std::uint32_t> given;
  for (int i = 0; i < 7; ++i) {
    EXPECT_FALSE(clock.allReplayed()) << i;
    given.push_back(std::bit_cast<std::uint32_t>(clock.SecondsSinceMidnight()));
  }
  EXPECT_TRUE(clock.allReplayed());
  const std::uint32_t noon = std::bit_cast<std::uint32_t>(43200.25f), minusZero = 0x80000000u;
  EXPECT_EQ(given, (std::vector<std::uint32_t>{noon, noon, noon, minusZero, 0, 0, noon}));
  EXPECT_EQ(clock.readings(), recorded);
  EXPECT_THROW(clock.SecondsSinceMidnight(), ClockReadingsUsedUp);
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
