#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "canvas/canvas.h"
#include "canvas/deferred_canvas.h"
#include "canvas/live_canvas.h"
#include "canvas/raster_canvas.h"
#include "crown/chance.h"
#include "crown/crown.h"
#include "crown/tip_store.h"
#include "failure/failure.h"
#include "numeric/clock.h"
#include "numeric/reseeded_draw.h"
#include "numeric/stopping.h"
#include "plant/plant_body.h"
#include "scratch/file_system.h"
#include "scratch/scratch_directory.h"

namespace plant {

// What a press draws with besides its canvas.
struct PressContext {
  explicit PressContext(Generator& sharedGenerator) : generator(sharedGenerator) {}

  Generator& generator;  // outlives presses: its state carries from one press to the next
  Clock clock = Clock::Live();
  FileSystem* fileSystem = &RealFileSystem();
  std::optional<std::string> scratchDirectory;  // where the tip files go; a private directory if unset
  StopToken stop;                              // asks the drawing to stop at its next checkpoint
  // To draw an earlier press again exactly as far as it went: stop at this checkpoint (0: never),
  // fail at this scratch-file access (0: before the scratch directory is made; unset: never).
  std::uint64_t stopAtCheckpoint = 0;
  std::optional<std::uint64_t> failAtAccess;
  std::function<void(std::uint64_t)> onCheckpoint;  // told the number of every checkpoint passed
};

// The checkpoints a drawing passes: two in each of the three foliage passes, then one before each
// crown and one before each of its five levels.
inline constexpr std::uint64_t kPlantBodyCheckpoints = 6;
inline constexpr std::uint64_t kCheckpointsPerCrown = 6;

enum class PressResult { kDrawn, kNothingToDraw, kNotANumber, kStopped, kFailed };

struct PressOutcome {
  PressResult result;
  std::optional<Failure> failure;  // kFailed: what failed; none when a replayed clock ran out
  std::uint64_t checkpoint = 0;    // kStopped: the checkpoint it stopped at
  std::uint64_t failedAccess = 0;  // kFailed: the scratch-file access that failed (0: none yet)
  bool readingsRanOut = false;     // a replayed clock had fewer readings than the drawing asked for
  std::uint64_t accesses = 0;      // kDrawn: the scratch-file accesses it made
};

// Canvases that any one thread may draw on: their crowns' dots are drawn by a thread of their own
// while the drawing thread reads and writes the tip files.
template <class C>
inline constexpr bool kDrawnFromAnyThread = std::is_same_v<C, RasterCanvas> || std::is_same_v<C, LiveCanvas>;

// The crowns, every one over the stem's end, then `afterwards` (the scratch files deleted) while
// the last dots are drawn; every dot drawn once this returns, however it returns.
template <Canvas C, class Afterwards>
void GrowCrownsOn(C& canvas, double IterationCount, const PlantBodyExit& body, TipStore& store, Checkpoints& checkpoints,
                  PressContext& context, Afterwards&& afterwards) {
  ClockedDraws chance(context.clock, context.generator);
  if constexpr (kDrawnFromAnyThread<C>) {
    DeferredCanvas<C> deferred(canvas);
    Crown<DeferredCanvas<C>, ClockedDraws> crown{deferred, chance, store, checkpoints, {}};
    GrowCrowns(crown, IterationCount, CrownBase(body.StemCounter), body.PassFactor);
    afterwards();
    deferred.Finish();
  } else {
    Crown<C, ClockedDraws> crown{canvas, chance, store, checkpoints, {}};
    GrowCrowns(crown, IterationCount, CrownBase(body.StemCounter), body.PassFactor);
    afterwards();
  }
}

// A private directory for the tip files, made after removing the ones that drawings killed outright
// left beside it.
inline ScratchDirectory FreshPrivateDirectory(FileSystem& fileSystem) {
  fileSystem.RemoveStale(PrivateDirectoryBase(), TipStore::FileNames());
  return ScratchDirectory::MakePrivate(fileSystem);
}

// The drawing of one accepted press: the plant body, IterationCount crowns over it, and the scratch
// files deleted. A stop, a failure of the scratch files or a replayed clock running out ends the
// drawing, said in the outcome. Anything else (an output the canvas writes to, memory) is no
// failure of the drawing: it reaches the caller as it was thrown. Whatever ends the drawing, every
// scratch file and the private directory are removed first; the dots drawn so far stay.
template <Canvas C>
PressOutcome DrawPlant(C& canvas, double IterationCount, PressContext& context) {
  Checkpoints checkpoints(context.stop, context.stopAtCheckpoint, context.onCheckpoint);
  std::uint64_t failedAccess = 0, accessesMade = 0;
  try {
    const PlantBodyExit body = DrawPlantBody(canvas, checkpoints);
    if (context.failAtAccess == 0u) {
      throw ScratchFileError(OwnFailure(Action::kMakeScratchDirectory, context.scratchDirectory.value_or(PrivateDirectoryBase()),
                                        Reason::kReplayedFailureHere));
    }
    ScratchDirectory directory = context.scratchDirectory
                                     ? ScratchDirectory::UseExisting(*context.fileSystem, *context.scratchDirectory)
                                     : FreshPrivateDirectory(*context.fileSystem);
    TipStore store(*context.fileSystem, directory);
    if (context.failAtAccess) store.FailAtAccess(*context.failAtAccess);
    try {
      GrowCrownsOn(canvas, IterationCount, body, store, checkpoints, context, [&] {
        // A failure after the last access (deleting the files) is numbered past it: the drawing
        // itself was whole.
        accessesMade = store.accesses();
        failedAccess = accessesMade + 1;
        store.DeleteFiles();
        directory.Remove();
      });
    } catch (...) {
      if (store.failedAccess() != 0) failedAccess = store.failedAccess();
      store.DeleteLeftovers();
      throw;  // the directory goes with its destructor
    }
    return {PressResult::kDrawn, {}, 0, 0, false, accessesMade};
  } catch (const DrawingStopped&) {
    return {PressResult::kStopped, {}, checkpoints.passed()};
  } catch (const ClockReadingsUsedUp&) {
    return {PressResult::kFailed, std::nullopt, 0, failedAccess, true};
  } catch (const ScratchFileError& failed) {
    return {PressResult::kFailed, failed.failure(), 0, failedAccess};
  }
}

}  // namespace plant
