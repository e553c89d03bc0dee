#pragma once

#include <cstdint>
#include <functional>

#include "numeric/stop_request.h"

namespace plant {

// Thrown out of a drawing when it stops at a checkpoint; the press catches it and cleans up.
struct DrawingStopped {};

// The places where a drawing may stop, numbered in the order the drawing passes them, which is the
// same on every run: a stop asked for from outside takes effect at the next checkpoint, and a
// drawing told to stop at checkpoint n stops exactly where an earlier one was stopped.
class Checkpoints {
 public:
  Checkpoints() = default;
  explicit Checkpoints(StopToken stop, std::uint64_t stopAt = 0,
                       std::function<void(std::uint64_t)> onPass = {})
      : stop_(std::move(stop)), stopAt_(stopAt), onPass_(std::move(onPass)) {}

  void Pass() {
    ++passed_;
    if (onPass_) onPass_(passed_);  // for a progress display: a few times a crown, never per dot
    if (passed_ == stopAt_ || stop_.stop_requested()) throw DrawingStopped{};
  }

  // How many were passed; after a stop, the number of the one it stopped at.
  std::uint64_t passed() const { return passed_; }

 private:
  StopToken stop_;
  std::uint64_t stopAt_ = 0;  // 0: never of itself
  std::uint64_t passed_ = 0;
  std::function<void(std::uint64_t)> onPass_;
};

}  // namespace plant
