#include "plant/outlines_on_pixels.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

#include "canvas/raster_canvas.h"
#include "plant/plant_body.h"
#include "support/every_dot_raster.h"

namespace plant {
namespace {

std::size_t DifferingPixels(const RasterCanvas& a, const RasterCanvas& b) {
  const std::size_t pixels = static_cast<std::size_t>(a.width()) * a.height();
  std::size_t differing = 0;
  for (std::size_t i = 0; i < pixels; ++i) differing += a.pixels()[i] != b.pixels()[i];
  return differing;
}

// Only the outline dots that can show, on two threads, and only the band's dots that can still
// change a pixel, paint exactly what every dot in order paints: the usual canvas, odd and tiny ones,
// a canvas below the midribs, sharp and fractional scales (whose stamps overlap), and canvases
// larger than the whole drawing.
TEST(OutlinesOnPixels, PaintExactlyWhatEveryDotInOrderPaints) {
  const struct {
    int width, height;
    double scale;
  } canvases[] = {{1024, 768, 1}, {1024, 768, 2},  {1, 1, 1},       {37, 53, 3},      {641, 479, 1},
                  {200, 20, 5},   {300, 200, 8},   {2500, 2000, 1}, {1300, 1000, 2},  {800, 560, 1.5},
                  {412, 300, 2.625}, {640, 480, 0.3}};
  for (const auto& c : canvases) {
    RasterCanvas culled(c.width, c.height, c.scale);
    RasterCanvas full(c.width, c.height, c.scale);
    testing::EveryDotRaster everyDot(full);
    DrawPlantBody(culled);
    DrawPlantBody(everyDot);
    EXPECT_EQ(DifferingPixels(culled, full), 0u) << c.width << "x" << c.height << " at scale " << c.scale;
  }
  // Views of the 800 x 560 drawing area deep in a leaf, among the crowns, in empty paper and at
  // its corner: most curves have no dot there, and every stamp is many pixels wide.
  const View views[] = {{16, 4600, 6200, 400, 300}, {32, 8770, 2850, 320, 240}, {16, 10880, 200, 300, 200},
                        {8, 2000, 3500, 500, 400}, {2.625, 1400, 900, 700, 570}};
  for (const View& view : views) {
    RasterCanvas culled(800, 560, view);
    RasterCanvas full(800, 560, view);
    testing::EveryDotRaster everyDot(full);
    DrawPlantBody(culled);
    DrawPlantBody(everyDot);
    EXPECT_EQ(DifferingPixels(culled, full), 0u) << "the view at scale " << view.scale << " from " << view.left << ","
                                                 << view.top;
  }
}

// A drawing stops only at its checkpoints, never inside the two-thread outline stage: stopped at
// the second checkpoint, both threads have drawn all of the first pass's outlines and nothing more.
TEST(OutlinesOnPixels, AStopComesBetweenStagesNeverInsideOne) {
  RasterCanvas stopped(400, 560);
  Checkpoints stopAtSecond(std::stop_token{}, 2);
  EXPECT_THROW(DrawPlantBody(stopped, stopAtSecond), DrawingStopped);
  EXPECT_EQ(stopAtSecond.passed(), 2u);

  RasterCanvas expected(400, 560);
  testing::EveryDotRaster forwarding(expected);
  DrawBaseStem(forwarding);
  forwarding.SetPenWidth(1);
  DrawOutlines(forwarding, FoliagePass{1, 40, Epsilon()}, SharedProfileSamples());
  EXPECT_EQ(DifferingPixels(stopped, expected), 0u);

  // Stopped at the first checkpoint, no outline has begun: only the base stem shows.
  RasterCanvas stemOnly(400, 560);
  Checkpoints stopAtFirst(std::stop_token{}, 1);
  EXPECT_THROW(DrawPlantBody(stemOnly, stopAtFirst), DrawingStopped);
  RasterCanvas stem(400, 560);
  DrawBaseStem(stem);
  EXPECT_EQ(DifferingPixels(stemOnly, stem), 0u);
}

// Where no second thread can start (too little memory for its stack), the outlines are drawn on
// one thread, dot for dot the same, rather than ending the drawing.
TEST(OutlinesOnPixels, WithoutASecondThreadTheSamePictureIsDrawnOnOne) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitiser's shadow memory does not fit under an address-space limit";
#endif
  RasterCanvas twoThreads(641, 479);
  DrawPlantBody(twoThreads);
  const pid_t child = fork();
  if (child == 0) {
    RasterCanvas oneThread(641, 479);
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    // Room for the drawing's small allocations, none for a thread's 8 MiB stack.
    const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit tight{now + (2 << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &tight);
    // Stacks of threads that ended are kept for new ones: these take them all, until none is left.
    std::atomic<bool> release = false;
    std::vector<std::thread> holders;
    for (;;) {
      try {
        holders.emplace_back([&] {
          while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
      } catch (const std::system_error&) {
        break;
      }
      if (holders.size() == 100) _exit(2);
    }
    int result = 3;
    try {
      DrawPlantBody(oneThread);
      result = DifferingPixels(oneThread, twoThreads) == 0 ? 0 : 1;
    } catch (...) {
    }
    release = true;
    for (std::thread& holder : holders) holder.join();
    _exit(result);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: pixels differ, 2: a thread could still start, 3: the drawing failed";
}

}  // namespace
}  // namespace plant
