#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "failure/failure.h"
#include "numeric/clock_readings.h"
#include "press/option_rules.h"

namespace plant {

// A picture's recipe: everything that decides its pixels, kept as text in a PNG text chunk so that
// plant-render --replay can draw the picture again dot for dot. A PNG can come from anywhere, so
// reading a recipe is strict and bounded: what it reads, and what it allocates, has limits. The
// drawing it describes takes as long as its presses ask, as an answer given to --answer does,
// and a signal stops it.
//
//   plant recipe 1
//   program plant 1.0.0
//   canvas 1366x768 scale 2
//   press 2 drawn
//   clock 43200.25*22401 43200.26*18
//   press 5 stopped 17
//   press 1 failed 3
//   clock 43200.25*5
//
// One item a line, each line ended by '\n', printable ASCII only; at most 64 runs a clock line, and
// a press's clock lines follow it. Numbers are written in exactly one way: counts as whole numbers
// without leading zeros, clock readings in the shortest text that reads back to the same value.
// (A crown count in its shortest form, as in 1e+05, is still read.)

inline constexpr std::string_view kRecipeKeyword = "plant recipe";  // the PNG text chunk's keyword
inline constexpr int kRecipeVersion = 1;

// Bounds a hostile recipe cannot pass: what it may make the reader allocate or loop over, and the
// drawing it may ask for. A few bytes can ask for endless work (a press of 1e+300 crowns and a
// clock run long enough for them), so the presses and the crowns they reach are bounded too,
// well above what a person makes: each press draws the plant body (5 to 16 ms) and each crown
// takes about 1.3 ms, so the most a recipe asks is about 25 minutes of drawing.
inline constexpr std::size_t kMostRecipeBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMostRecipeLineBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMostRecipePresses = 1'000;
inline constexpr double kMostRecipeCrowns = 1'000'000;  // reached, over all presses
inline constexpr std::size_t kMostRecipeClockRuns = 4'000'000;
inline constexpr std::size_t kMostRecipeProgramChars = 200;

enum class PressEnding { kDrawn, kStopped, kFailed };

// One press of the start button that drew something.
struct PressRecord {
  double IterationCount = 1;                 // whole, at least 1
  PressEnding ending = PressEnding::kDrawn;
  std::uint64_t stoppedAtCheckpoint = 0;     // kStopped only: the checkpoint the user stopped at, >= 1
  std::uint64_t failedAtAccess = 0;          // kFailed only: 0 before any scratch-file access, else the one that failed
  std::vector<ClockRun> clock;               // every reading in order; empty if stopped before the crowns read it

  friend bool operator==(const PressRecord&, const PressRecord&) = default;
};

struct Recipe {
  std::string program;               // who drew it, e.g. "plant 1.0.0": 1 to 200 printable ASCII characters
  CanvasSize canvas;                 // within CanvasSizeProblem's limits
  std::vector<PressRecord> presses;  // every press since the window opened, in order: the generator carries over

  // Written out, as CanvasSize has no comparison of its own.
  friend bool operator==(const Recipe& a, const Recipe& b) {
    return a.program == b.program && a.canvas.width == b.canvas.width && a.canvas.height == b.canvas.height &&
           a.canvas.scale == b.canvas.scale && a.presses == b.presses;
  }
};

// A recipe or its text, or what is wrong with it: the fault and the line, word or bound it names,
// for a failure to say in English or Russian (failure_words.h).
template <class T>
struct RecipeChecked {
  std::optional<T> value;
  RecipeProblem problem;  // set when value is not
};

// The recipe as text; or, if the text would not read back as this very recipe (a rule broken, or a
// bound passed), what is wrong: such a recipe is never written.
RecipeChecked<std::string> WriteRecipe(const Recipe& recipe);

// The recipe the text holds, or what is wrong with it and on which line.
RecipeChecked<Recipe> ReadRecipe(std::string_view text);

}  // namespace plant
