#include "press/growth_frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "press/growth_canvas.h"

namespace plant {

Rgb GrowthPaletteColour(int index) {
  if (index < RasterCanvas::kPaletteSize) return RasterCanvas::kPixelColours[index];
  return {255, 255, 255};  // never shown: the unchanged index is transparent
}

GrowthFrames::GrowthFrames(const RasterCanvas& raster, std::function<void(const GrowthFrame&)> sink, double growthSeconds,
                           std::uint64_t total)
    : raster_(raster),
      sink_(std::move(sink)),
      total_(total),
      centisecondsPerCount_(total == 0 ? 0 : growthSeconds * 100 / static_cast<double>(total)),
      shown_(static_cast<std::size_t>(raster.width()) * raster.height(), RasterCanvas::kWhite) {}

bool GrowthFrames::Cut(GrowthFrame& frame) {
  const int width = raster_.width(), height = raster_.height();
  const RasterCanvas::Pixel* now = raster_.pixels();
  int left = width, right = -1, top = height, bottom = -1;
  for (int row = 0; row < height; ++row) {
    const std::size_t start = static_cast<std::size_t>(row) * width;
    if (!first_ && std::memcmp(now + start, shown_.data() + start, width) == 0) continue;
    int first = 0, last = width - 1;
    if (!first_) {
      while (now[start + first] == shown_[start + first]) ++first;
      while (now[start + last] == shown_[start + last]) --last;
    }
    left = std::min(left, first), right = std::max(right, last);
    top = std::min(top, row), bottom = row;
  }
  if (bottom < 0) return false;
  frame.left = left, frame.top = top, frame.width = right - left + 1, frame.height = bottom - top + 1;
  frame.indices.resize(static_cast<std::size_t>(frame.width) * frame.height);
  std::uint8_t* out = frame.indices.data();
  for (int row = top; row <= bottom; ++row) {
    const std::size_t start = static_cast<std::size_t>(row) * width + left;
    for (int column = 0; column < frame.width; ++column) {
      const RasterCanvas::Pixel pixel = now[start + column];
      *out++ = !first_ && pixel == shown_[start + column] ? kUnchangedIndex : pixel;
    }
    std::memcpy(shown_.data() + start, now + start, frame.width);
  }
  first_ = false;
  return true;
}

void GrowthFrames::Pass(int dueAt) {
  if (!pending_) return;
  pending_->centiseconds = std::max(kShortestFrameCentiseconds, dueAt - pendingAt_);
  pendingAt_ += pending_->centiseconds;
  sink_(*pending_);
}

void GrowthFrames::Take(std::uint64_t count) { Take(count, false); }

void GrowthFrames::Take(std::uint64_t count, bool evenIfSoon) {
  const bool first = first_;
  const int dueAt = first ? 0 : static_cast<int>(std::lround(static_cast<double>(count) * centisecondsPerCount_));
  // A frame shown for less than the shortest time would stretch the growth past its length, and
  // a press of thousands of crowns (a frame at every level of each) past what a reader takes: what
  // changed goes into the next frame instead.
  if (!evenIfSoon && pending_ && dueAt - pendingAt_ < kShortestFrameCentiseconds) return;
  GrowthFrame frame;
  if (!Cut(frame)) return;
  Pass(dueAt);
  pending_ = std::move(frame);
}

void GrowthFrames::Finish(int holdCentiseconds) {
  // The finished picture, if the last mark fell before the last dot, due when the growth ends: the
  // frame before it stays until then.
  Take(total_, true);
  if (first_) {  // nothing drew: one blank frame
    GrowthFrame blank;
    Cut(blank);  // the first frame is the whole canvas, changed or not
    pending_ = std::move(blank);
  }
  pending_->centiseconds = std::max(kShortestFrameCentiseconds, holdCentiseconds);
  sink_(*pending_);
  pending_.reset();
}

namespace {

// The growth's measure: everything a person would see change over the whole recipe.
std::optional<Failure> Measure(const Recipe& recipe, const std::string& name, const PressSettings& settings,
                               std::uint64_t& total) {
  RasterCanvas raster(recipe.canvas.width, recipe.canvas.height, recipe.canvas.scale);
  GrowthCanvas canvas(raster);
  Drawing drawing(recipe.program, recipe.canvas);
  const ReplayOutcome outcome = drawing.Replay(canvas, recipe, name, settings);
  total = canvas.count();
  return outcome.failure;
}

}  // namespace

std::optional<Failure> DrawGrowth(const Recipe& recipe, const std::string& name, const GrowthOptions& options,
                                  const PressSettings& settings, const std::function<void(const GrowthFrame&)>& sink,
                                  std::optional<std::uint64_t> measured) {
  std::uint64_t total = measured.value_or(0);
  if (!measured) {
    if (std::optional<Failure> failure = Measure(recipe, name, settings, total)) return failure;
  }
  const double hold = options.seconds / 4;
  const double growth = options.seconds - hold;
  RasterCanvas raster(recipe.canvas.width, recipe.canvas.height, recipe.canvas.scale);
  GrowthCanvas canvas(raster);
  GrowthFrames frames(raster, sink, growth, total);
  canvas.SetMarks(total, growth * kGrowthFramesASecond, [&](std::uint64_t count) { frames.Take(count); });
  // Between levels of a crown too, so that the crowns grow level by level however few pixels a
  // level changes.
  PressSettings marked = settings;
  marked.onCheckpoint = [&](const CheckpointReached& reached) {
    if (settings.onCheckpoint) settings.onCheckpoint(reached);
    frames.Take(canvas.count());
  };
  Drawing drawing(recipe.program, recipe.canvas);
  const ReplayOutcome outcome = drawing.Replay(canvas, recipe, name, marked);
  if (outcome.failure) return outcome.failure;
  frames.Finish(static_cast<int>(std::lround(hold * 100)));
  return std::nullopt;
}

}  // namespace plant
