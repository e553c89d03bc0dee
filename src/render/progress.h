#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace plant {

// How far a render has got, fed from the drawing's checkpoints: the stage (leaves, then crowns),
// the crowns drawn of those that will be, percent, time elapsed and time to go. On a terminal one
// line, redrawn in place at most ten times a second and never wider than the terminal; into a
// file or a pipe, plain lines, a new one at each stage and at most one a second.
class Progress {
 public:
  enum class Style { kSilent, kLineInPlace, kPlainLines };
  using Clock = std::chrono::steady_clock;

  explicit Progress(Style style, std::FILE* out = stderr, int columns = 80,
                    std::function<Clock::time_point()> now = &Clock::now);
  ~Progress() { Clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // A new press that draws `crowns` crowns; `label` says which press of several, or is empty.
  void BeginPress(double crowns, std::string label);
  void AtCheckpoint(std::uint64_t passed);
  // Takes an in-place line away, so that what is said next starts clean.
  void Clear();

 private:
  std::string Line(std::uint64_t passed, Clock::time_point now) const;
  void Show(const std::string& line);

  Style style_;
  std::FILE* out_;
  int columns_;
  std::function<Clock::time_point()> now_;
  bool onScreen_ = false;
  double crowns_ = 0;
  std::string label_;
  std::string stage_;  // of the last line shown
  Clock::time_point start_, crownsStart_{}, lastShown_{};
};

}  // namespace plant
