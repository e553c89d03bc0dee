// A crown beside the floor of its scratch-file accesses: each alone, one after the other, and the
// two in turn, timed apart, so that the file system's drift (its speed changes by half within
// seconds on a virtual machine) falls on both alike.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "canvas/deferred_canvas.h"
#include "canvas/raster_canvas.h"
#include "press/press.h"

namespace {

using plant::RasterCanvas;

// One crown repetition as a press draws it: real scratch files, the real clock, its dots drawn on
// a thread of their own while the files are read and written, as for every crown after the first.
class CrownRepeated {
 public:
  CrownRepeated()
      : deferred_(canvas_),
        chance_(clock_, generator_),
        directory_(plant::ScratchDirectory::MakePrivate(plant::RealFileSystem())),
        store_(plant::RealFileSystem(), directory_),
        crown_{deferred_, chance_, store_, checkpoints_, {}} {}
  ~CrownRepeated() {
    deferred_.Finish();
    store_.DeleteFiles();
    directory_.Remove();
  }
  void Grow() { plant::GrowCrowns(crown_, 1, plant::CrownBase(5050), 2.35); }
  // The crown is done when its last dot is.
  void Finish() { deferred_.Finish(); }

 private:
  RasterCanvas canvas_{1024, 768};
  plant::DeferredCanvas<RasterCanvas> deferred_;
  plant::Generator generator_;
  plant::Clock clock_ = plant::Clock::Live();
  plant::ClockedDraws chance_;
  plant::ScratchDirectory directory_;
  plant::TipStore store_;
  plant::Checkpoints checkpoints_;
  plant::Crown<plant::DeferredCanvas<RasterCanvas>, plant::ClockedDraws> crown_;
};

// What a crown's scratch-file accesses cost by themselves: the same 248 opens, transfers of a
// 10-byte record and closes, in the crown's order, in a private directory like the crown's, and
// nothing else. The crown can come near this, never below it.
class AccessFloor {
 public:
  AccessFloor() : directory_(plant::ScratchDirectory::MakePrivate(plant::RealFileSystem())) {}
  ~AccessFloor() {
    for (const char* name : kNames) unlinkat(directory_.descriptor(), name, 0);
    directory_.Remove();
  }
  void Access() {
    Store(0, 1), Store(0, 2);  // the trunk's two tips
    for (int level = 3; level <= 7; ++level) {
      const int from = level % 2 == 1 ? 0 : 1, tips = 1 << (level - 2);
      for (int tip = 1, next = 1; tip <= tips; ++tip) {
        Move(from, 0, tip, false), Move(from, 1, tip, false);
        if (level == 7) continue;
        Store(1 - from, next++), Store(1 - from, next++);
      }
    }
  }

 private:
  static constexpr const char* kNames[] = {"VELMX1.VBP", "VELMY1.VBP", "VELMX2.VBP", "VELMY2.VBP"};
  void Move(int set, int coordinate, int number, bool write) {
    const int fd = openat(directory_.descriptor(), kNames[2 * set + coordinate], O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    const ssize_t moved = write ? pwrite(fd, record_, 10, 10 * (number - 1)) : pread(fd, record_, 10, 10 * (number - 1));
    benchmark::DoNotOptimize(moved);
    close(fd);
  }
  void Store(int set, int number) { Move(set, 0, number, true), Move(set, 1, number, true); }

  plant::ScratchDirectory directory_;
  char record_[10] = {5, 0};
};

void CrownRepetition(benchmark::State& state) {
  CrownRepeated crown;
  for (auto _ : state) crown.Grow();
}
BENCHMARK(CrownRepetition)->Unit(benchmark::kMicrosecond);

void CrownAccessFloor(benchmark::State& state) {
  AccessFloor floor;
  for (auto _ : state) floor.Access();
}
BENCHMARK(CrownAccessFloor)->Unit(benchmark::kMicrosecond);

// A crown, its dots finished, then the floor, over and over: `ratio` is the crowns' time over the
// floors'.
void CrownAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  CrownRepeated crown;
  AccessFloor floor;
  Clock::duration crowns{}, floors{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    crown.Grow();
    crown.Finish();
    const Clock::time_point between = Clock::now();
    floor.Access();
    crowns += between - start;
    floors += Clock::now() - between;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["crown_us"] = std::chrono::duration<double, std::micro>(crowns).count() / n;
  state.counters["floor_us"] = std::chrono::duration<double, std::micro>(floors).count() / n;
  state.counters["ratio"] = static_cast<double>(crowns.count()) / static_cast<double>(floors.count());
}
BENCHMARK(CrownAgainstFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
