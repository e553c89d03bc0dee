#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace plant {

// How far a render has got, on standard error, redrawn in place at most ten times a second: the
// stage (leaves, then crowns), crowns done of how many, percent, time elapsed and time to go.
// Fed from the drawing's checkpoints; silent when not shown.
class Progress {
 public:
  explicit Progress(bool shown) : shown_(shown) {}
  ~Progress() { Clear(); }

  // A new press: `crowns` to grow; `label` says which press of a replay, or is empty.
  void BeginPress(double crowns, std::string label);
  void AtCheckpoint(std::uint64_t passed);
  // Takes the line away, so that what is said next starts clean.
  void Clear();

 private:
  using Steady = std::chrono::steady_clock;
  void Show(const std::string& line);

  bool shown_;
  bool onScreen_ = false;
  double crowns_ = 0;
  std::string label_;
  Steady::time_point start_ = Steady::now();
  Steady::time_point crownsStart_{};
  Steady::time_point lastShown_{};
};

}  // namespace plant
