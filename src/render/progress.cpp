/*
 * Builds the progress lines of a render from checkpoint numbers. BeginPress resets the stage and
 * label for each press, AtCheckpoint decides whether a line is due, Line composes it from the
 * elapsed time and the crown rate, and Show writes it either as a plain line or redrawn in place,
 * which Clear erases.
 */
#include "render/progress.h"

#include <cmath>

#include "press/answer.h"
#include "press/press.h"

namespace plant {
namespace {

// A span of time as a person reads it: 0:07, 1:02:03, or days once it runs that long.
std::string Duration(double seconds) {
  constexpr double kDay = 86400, kMostDays = 9999;
  // Written as a negation so that NaN, like any span of 9999 days or more, takes this text instead
  // of reaching lround.
  if (!(seconds < kMostDays * kDay)) return "more than " + std::to_string(static_cast<int>(kMostDays)) + " days";
  const long whole = std::lround(seconds);
  char text[48];
  // 90061 seconds reads "1 days 1:01:01".
  if (whole >= kDay) {
    std::snprintf(text, sizeof text, "%ld days %ld:%02ld:%02ld", whole / 86400, whole / 3600 % 24, whole / 60 % 60,
                  whole % 60);
  } else if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    // 427 seconds reads "7:07".
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  }
  return text;
}

// A count of crowns: its digits while they are few enough to read, then as a power of ten.
std::string Count(double crowns) {
  // 1.5e15 crowns reads "1.50e+15".
  if (crowns < 1e15) return CrownCountText(crowns);
  char text[32];
  std::snprintf(text, sizeof text, "%.2e", crowns);
  return text;
}

}  // namespace

Progress::Progress(Style style, std::FILE* out, int columns, std::function<Clock::time_point()> now)
    : style_(style), out_(out), columns_(columns), now_(std::move(now)), start_(now_()) {}

void Progress::BeginPress(double crowns, std::string label) {
  crowns_ = crowns;
  label_ = label.empty() ? "" : label + ", ";
  stage_.clear();
}

std::string Progress::Line(std::uint64_t passed, Clock::time_point now) const {
  const std::string elapsed = Duration(std::chrono::duration<double>(now - start_).count());
  // Two body checkpoints make one leaf pass: checkpoints 5 and 6 both read pass 3.
  if (passed <= kPlantBodyCheckpoints) return "leaves, pass " + std::to_string((passed + 1) / 2) + " of 3, " + elapsed;
  // Integer division before the conversion, so only whole crowns count, and the first checkpoint
  // after the body counts none.
  const double done = static_cast<double>((passed - kPlantBodyCheckpoints - 1) / kCheckpointsPerCrown);
  const double crownSeconds = std::chrono::duration<double>(now - crownsStart_).count();
  // 10 crowns done in 20 seconds of 50 give 2 × 40 = 80 seconds, "about 1:20 to go"; there is no
  // estimate until a crown is done.
  const std::string toGo = done > 0 ? ", about " + Duration(crownSeconds / done * (crowns_ - done)) + " to go" : "";
  return "crowns " + Count(done) + " of " + Count(crowns_) + " (" + std::to_string(static_cast<int>(100 * done / crowns_)) +
         "%), " + elapsed + toGo;
}

void Progress::AtCheckpoint(std::uint64_t passed) {
  if (style_ == Style::kSilent) return;
  const Clock::time_point now = now_();
  // The crown rate is timed from here, so the time spent on the leaves does not skew the estimate.
  if (passed == kPlantBodyCheckpoints + 1) crownsStart_ = now;
  const std::string stage = passed <= kPlantBodyCheckpoints ? "pass " + std::to_string((passed + 1) / 2) : "crowns";
  const auto every = style_ == Style::kPlainLines ? std::chrono::seconds(1) : std::chrono::milliseconds(100);
  // A new stage is shown at once; within a stage, lines are spaced by `every`.
  if (stage == stage_ && now - lastShown_ < every) return;
  stage_ = stage;
  lastShown_ = now;
  Show(label_ + Line(passed, now));
}

void Progress::Show(const std::string& line) {
  std::string shown = "plant-render: " + line;
  if (style_ == Style::kPlainLines) {
    std::fprintf(out_, "%s\n", shown.c_str());
  } else {
    // Narrower than the terminal: a line that wrapped could not be redrawn in place.
    if (columns_ > 1 && shown.size() >= static_cast<std::size_t>(columns_)) shown.resize(static_cast<std::size_t>(columns_ - 1));
    // The carriage return goes back to the start of the line and ESC [K erases it, so the new text
    // replaces the old.
    std::fprintf(out_, "\r\033[K%s", shown.c_str());
    onScreen_ = true;
  }
  std::fflush(out_);
}

void Progress::Clear() {
  if (!onScreen_) return;
  std::fprintf(out_, "\r\033[K");
  std::fflush(out_);
  onScreen_ = false;
}

}  // namespace plant
