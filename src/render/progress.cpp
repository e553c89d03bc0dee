#include "render/progress.h"

#include <cmath>

#include "press/press.h"

namespace plant {
namespace {

std::string Duration(double seconds) {
  const long whole = std::lround(seconds);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

void Progress::BeginPress(double crowns, std::string label) {
  crowns_ = crowns;
  label_ = label.empty() ? "" : label + ", ";
}

void Progress::AtCheckpoint(std::uint64_t passed) {
  if (!shown_) return;
  const Steady::time_point now = Steady::now();
  if (passed == kPlantBodyCheckpoints + 1) crownsStart_ = now;
  if (now - lastShown_ < std::chrono::milliseconds(100)) return;
  lastShown_ = now;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  char line[200];
  if (passed <= kPlantBodyCheckpoints) {
    std::snprintf(line, sizeof line, "%sleaves, pass %d of 3, %s", label_.c_str(), static_cast<int>((passed + 1) / 2),
                  Duration(elapsed).c_str());
  } else {
    const double done = static_cast<double>((passed - kPlantBodyCheckpoints - 1) / kCheckpointsPerCrown);
    const double crownSeconds = std::chrono::duration<double>(now - crownsStart_).count();
    const std::string toGo = done > 0 ? ", about " + Duration(crownSeconds / done * (crowns_ - done)) + " to go" : "";
    std::snprintf(line, sizeof line, "%scrowns %.0f of %.0f (%d%%), %s%s", label_.c_str(), done, crowns_,
                  static_cast<int>(100 * done / crowns_), Duration(elapsed).c_str(), toGo.c_str());
  }
  Show(line);
}

void Progress::Show(const std::string& line) {
  std::fprintf(stderr, "\r\033[Kplant-render: %s", line.c_str());
  std::fflush(stderr);
  onScreen_ = true;
}

void Progress::Clear() {
  if (!onScreen_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  onScreen_ = false;
}

}  // namespace plant
