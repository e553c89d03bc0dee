/*
 * Splits the outline scales in two: the calling thread draws the lower half onto the shared canvas
 * while a helper draws the upper half onto a private canvas, which is laid over the shared one
 * only after both have finished and no failure came back.
 */
#include "plant/parallel_outlines.h"

#include <exception>
#include <thread>
#include <vector>

#include "numeric/counting_loop.h"
#include "plant/outline_stage.h"

namespace plant {

void DrawOutlinesOnTwoThreads(RasterCanvas& canvas, const FoliagePass& pass, const ProfileSamples& samples) {
  std::vector<double> scales;
  CountingLoop<double>(0.4, pass.LeafScale + 0.2, 0.15, [&](double OutlineScale) { scales.push_back(OutlineScale); });
  const std::size_t split = scales.size() / 2;

  // The same geometry and pen as the shared canvas; white means "no outline dot here".
  RasterCanvas upper(canvas.width() / canvas.scale(), canvas.height() / canvas.scale(), canvas.scale());
  upper.SetPenWidth(1);
  std::exception_ptr upperFailure;
  std::thread helper([&] {
    try {
      for (std::size_t i = split; i < scales.size(); ++i) DrawOutlineAtScale(upper, pass, scales[i], samples);
    } catch (...) {
      upperFailure = std::current_exception();
    }
  });
  try {
    for (std::size_t i = 0; i < split; ++i) DrawOutlineAtScale(canvas, pass, scales[i], samples);
  } catch (...) {
    // Joined before rethrowing, since a std::thread still joinable when destroyed ends the program
    // through std::terminate.
    helper.join();
    throw;
  }
  helper.join();
  if (upperFailure) std::rethrow_exception(upperFailure);
  canvas.LayOver(upper);
}

}  // namespace plant
