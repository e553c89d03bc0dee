#pragma once

#include <optional>
#include <string>
#include <variant>

#include "press/command_line.h"
#include "press/growth_frames.h"
#include "press/option_rules.h"

namespace plant {

// What plant-render is asked to do.
struct RenderOptions {
  std::string answer = "1";
  std::optional<float> clock;
  CanvasSize canvas;
  std::string output;  // PNG; empty for none
  std::string trace;   // dot records; empty for none
  std::string animation;  // the growth as an animated GIF; empty for none
  GrowthOptions growth;
  bool digest = false;
  bool link = false;       // print the link of the picture drawn
  std::optional<std::string> scratchDirectory;
  std::string replay;      // a picture whose recipe to draw again, or a link to one; empty for none
  // Only this rectangle of the picture, in device pixels at the scale it is drawn at (whose scale
  // field is set once that is known: a replay's own unless --scale says).
  std::optional<View> view;
  bool scaleGiven = false;  // --scale was said (a replay keeps its recipe's scale otherwise)
  enum class Progress { kOnTerminal, kAlways, kNever } progress = Progress::kOnTerminal;
};

// A finished run without drawing: what to print and the exit status.
using RenderExit = CommandLineExit;  // text to standard output when status is 0, else to standard error

inline constexpr int kExitDrawn = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Reads the command line; --help, --version and bad usage end the run here.
std::variant<RenderOptions, RenderExit> ParseRenderOptions(int argc, const char* const argv[]);

}  // namespace plant
