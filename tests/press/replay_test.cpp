#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "canvas/raster_canvas.h"
#include "press/press.h"
#include "press/press_record.h"
#include "support/faulty_file_system.h"
#include "support/outcome_words.h"
#include "support/temporary_directory.h"

namespace plant {
namespace {

using testing::FaultyFileSystem;

std::size_t DifferingPixels(const RasterCanvas& a, const RasterCanvas& b) {
  std::size_t differing = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(a.width()) * a.height(); ++i) differing += a.pixels()[i] != b.pixels()[i];
  return differing;
}

// A press is recorded as it draws, on a live clock, and drawn again from its record alone: the same
// pixels, whether it drew to the end, was stopped or failed, and the generator carries on alike.
class ReplayTest : public ::testing::Test {
 protected:

  testing::TemporaryDirectory temporary;
  testing::TmpdirWithin tmpdir{temporary.path()};
};

TEST_F(ReplayTest, EveryEndingDrawsAgainExactly) {
  using Call = FaultyFileSystem::Call;
  const struct {
    const char* name;
    std::uint64_t stopAt;  // 0: no stop
    Call failingCall;      // fails at its nth call, unless nth is 0
    int nth;
    PressResult result;
  } cases[] = {
      {"drawn", 0, Call::kWriteAt, 0, PressResult::kDrawn},
      {"stopped among the leaves", 4, Call::kWriteAt, 0, PressResult::kStopped},
      {"stopped in the second crown", kPlantBodyCheckpoints + kCheckpointsPerCrown + 3, Call::kWriteAt, 0, PressResult::kStopped},
      {"failed before any access", 0, Call::kMakeDirectory, 1, PressResult::kFailed},
      {"failed at the first write", 0, Call::kWriteAt, 1, PressResult::kFailed},
      {"failed in the second crown", 0, Call::kWriteAt, 200, PressResult::kFailed},
      // After the last access: the drawing is whole, and its record says it failed just past it.
      {"failed deleting the files", 0, Call::kUnlinkAt, 1, PressResult::kFailed},
      {"failed removing the directory", 0, Call::kRemoveDirectory, 1, PressResult::kFailed},
  };
  for (const auto& c : cases) {
    RasterCanvas original(300, 240, 2), replayed(300, 240, 2);
    Generator first, second;
    // A press a little after another one, as in a window: the generator has moved on.
    for (Generator* generator : {&first, &second}) generator->ReseededDraw(7);

    FaultyFileSystem failing;
    if (c.nth != 0) failing.FailOn(c.failingCall, c.nth, EACCES);
    PressContext live(first);
    live.fileSystem = &failing;
    live.stopAtCheckpoint = c.stopAt;  // stands for a person's stop at that checkpoint
    const PressOutcome drawn = DrawPlant(original, 3, live);
    ASSERT_EQ(drawn.result, c.result) << c.name << ": " << testing::FailureWords(drawn);
    const PressRecord record = RecordOf(3, drawn, live.clock);

    PressContext again(second);
    ReplayInto(again, record);
    const PressOutcome redrawn = DrawPlant(replayed, record.IterationCount, again);
    EXPECT_TRUE(ReplayedAsRecorded(record, redrawn, again.clock)) << c.name << ": " << testing::FailureWords(redrawn);
    EXPECT_EQ(DifferingPixels(original, replayed), 0u) << c.name;
    EXPECT_EQ(first.ReseededDraw(11), second.ReseededDraw(11)) << c.name << ": the generator carries on alike";
    if (c.failingCall == Call::kRemoveDirectory) {
      for (const std::string& left : temporary.Entries()) rmdir(temporary.File(left).c_str());
    }
    EXPECT_TRUE(temporary.Entries().empty()) << c.name;
  }
}

// A record whose clock readings are too few, or too many, does not pass for the press.
TEST_F(ReplayTest, ARecordThatDoesNotFitItsPressIsFound) {
  RasterCanvas canvas(100, 100);
  Generator generator;
  PressContext live(generator);
  live.clock = Clock::Frozen(43200.25f);
  const PressRecord record = RecordOf(1, DrawPlant(canvas, 1, live), live.clock);
  ASSERT_EQ(record.clock.size(), 1u);

  PressRecord tooFew = record, tooMany = record;
  tooFew.clock[0].count -= 1;
  tooMany.clock[0].count += 1;
  // A failure at an access the press never makes: one crown makes 248, and a failure to delete
  // the files after them is the 249th.
  PressRecord failedBeyond = record, failedFarBeyond = record;
  failedBeyond.ending = failedFarBeyond.ending = PressEnding::kFailed;
  failedBeyond.failedAtAccess = 250;
  failedFarBeyond.failedAtAccess = 99999999999;
  for (const PressRecord& wrong : {tooFew, tooMany, failedBeyond, failedFarBeyond}) {
    Generator fresh;
    PressContext again(fresh);
    ReplayInto(again, wrong);
    const PressOutcome outcome = DrawPlant(canvas, 1, again);
    EXPECT_FALSE(ReplayedAsRecorded(wrong, outcome, again.clock));
  }
  EXPECT_TRUE(temporary.Entries().empty());
}

// A replay of a stopped or failed press draws the crowns it had begun, not the count it was asked
// for: what its progress counts toward.
TEST_F(ReplayTest, AStoppedOrFailedPressReachesTheCrownsItBegan) {
  const auto record = [](double crowns, PressEnding ending, std::uint64_t at) {
    PressRecord press;
    press.IterationCount = crowns;
    press.ending = ending;
    (ending == PressEnding::kStopped ? press.stoppedAtCheckpoint : press.failedAtAccess) = at;
    return press;
  };
  const struct {
    PressRecord press;
    double crowns;
  } cases[] = {
      {record(5, PressEnding::kDrawn, 0), 5},
      {record(1e6, PressEnding::kStopped, kPlantBodyCheckpoints), 0},
      {record(1e6, PressEnding::kStopped, kPlantBodyCheckpoints + 1), 1},
      {record(1e6, PressEnding::kStopped, kPlantBodyCheckpoints + kCheckpointsPerCrown), 1},
      {record(1e6, PressEnding::kStopped, kPlantBodyCheckpoints + kCheckpointsPerCrown + 1), 2},
      {record(1e6, PressEnding::kFailed, 0), 0},
      {record(1e6, PressEnding::kFailed, kScratchAccessesPerCrown), 1},
      {record(1e6, PressEnding::kFailed, kScratchAccessesPerCrown + 1), 2},
      {record(2, PressEnding::kFailed, 2 * kScratchAccessesPerCrown + 1), 2},  // failed deleting the files
  };
  for (const auto& c : cases) EXPECT_EQ(CrownsReached(c.press), c.crowns) << WriteRecipe({"p", {}, {c.press}}).value.value_or("");

  // The accesses a crown makes, as the drawing counts them.
  RasterCanvas canvas(64, 48);
  Generator generator;
  PressContext context(generator);
  EXPECT_EQ(DrawPlant(canvas, 3, context).accesses, 3 * kScratchAccessesPerCrown);
}

}  // namespace
}  // namespace plant
