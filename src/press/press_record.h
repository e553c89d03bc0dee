#pragma once

#include <algorithm>
#include <cstdint>

#include "numeric/clock.h"
#include "press/press.h"
#include "press/recipe.h"

namespace plant {

// How a press that drew goes into a picture's recipe: its crown count, how far it got, and every
// clock reading it used. Nothing else decides its dots, given the generator's state before it.
inline PressRecord RecordOf(double IterationCount, const PressOutcome& outcome, const Clock& clock) {
  PressRecord record;
  record.IterationCount = IterationCount;
  record.clock = clock.readings();
  if (outcome.result == PressResult::kStopped) {
    record.ending = PressEnding::kStopped;
    record.stoppedAtCheckpoint = outcome.checkpoint;
  } else if (outcome.result == PressResult::kFailed) {
    record.ending = PressEnding::kFailed;
    record.failedAtAccess = outcome.failedAccess;
  }
  return record;
}

// Sets a press up to draw a recorded press again: its clock readings, and where it ended.
inline void ReplayInto(PressContext& context, const PressRecord& record) {
  context.clock = Clock::Replayed(record.clock);
  context.stopAtCheckpoint = record.ending == PressEnding::kStopped ? record.stoppedAtCheckpoint : 0;
  if (record.ending == PressEnding::kFailed) context.failAtAccess = record.failedAtAccess;
}

// How many crowns a replay of the record draws, the last one perhaps in part: a stopped or failed
// press drew the crowns it had begun when it ended.
inline double CrownsReached(const PressRecord& record) {
  std::uint64_t begun = 0;
  switch (record.ending) {
    case PressEnding::kDrawn:
      return record.IterationCount;
    case PressEnding::kStopped:
      if (record.stoppedAtCheckpoint > kPlantBodyCheckpoints) {
        begun = (record.stoppedAtCheckpoint - kPlantBodyCheckpoints + kCheckpointsPerCrown - 1) / kCheckpointsPerCrown;
      }
      break;
    case PressEnding::kFailed:
      begun = record.failedAtAccess / kScratchAccessesPerCrown + (record.failedAtAccess % kScratchAccessesPerCrown != 0);
      break;
  }
  return std::min(record.IterationCount, static_cast<double>(begun));
}

// Whether a replayed press went exactly as its record says: it ended the same way and used every
// reading. A recipe whose press does not is damaged.
inline bool ReplayedAsRecorded(const PressRecord& record, const PressOutcome& outcome, const Clock& clock) {
  if (outcome.readingsRanOut || !clock.allReplayed()) return false;
  switch (record.ending) {
    case PressEnding::kDrawn:
      return outcome.result == PressResult::kDrawn;
    case PressEnding::kStopped:
      return outcome.result == PressResult::kStopped && outcome.checkpoint == record.stoppedAtCheckpoint;
    case PressEnding::kFailed:
      // A failure recorded just past the last access (the files could not be deleted) drew
      // everything; any other fails again at the access it names.
      return outcome.result == PressResult::kFailed ? outcome.failedAccess == record.failedAtAccess
                                                    : outcome.result == PressResult::kDrawn &&
                                                          record.failedAtAccess == outcome.accesses + 1;
  }
  return false;
}

}  // namespace plant
