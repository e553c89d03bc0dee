// What the page's drawing worker calls: one picture, its presses, saving and redrawing. Frames go
// out through Module.onFrame; every text comes back through plant_words().

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "failure/thrown_failure.h"
#include "press/answer.h"
#include "press/option_rules.h"
#include "web/page_drawing.h"
#include "web/said_in_russian.h"

namespace {

std::unique_ptr<plant::PageDrawing> drawing;
std::string words;                // the last words the page is to show
std::vector<std::uint8_t> bytes;  // the last PNG
std::string recipeText;
std::vector<float> runSeconds;    // clock runs of the press under way, from the first not yet sent
std::vector<double> runCounts;
std::size_t runsSent = 0;

EM_JS(void, TellFrame, (double checkpoint, const std::uint8_t* pixels, int length, unsigned stateLow,
                        unsigned stateHigh, int runsFrom, const float* seconds, const double* counts, int runs), {
  Module["onFrame"]({
    checkpoint: checkpoint,
    pixels: HEAPU8.slice(pixels, pixels + length),
    state: [stateLow >>> 0, stateHigh >>> 0],
    runsFrom: runsFrom,
    seconds: HEAPF32.slice(seconds >> 2, (seconds >> 2) + runs),
    counts: HEAPF64.slice(counts >> 3, (counts >> 3) + runs)
  });
});

// Only the clock runs the page has not had yet: the last one sent may have grown since.
void SendFrame(const plant::PageFrame& frame) {
  const std::vector<plant::ClockRun>& clock = *frame.clock;
  const std::size_t from = runsSent == 0 ? 0 : runsSent - 1;
  runSeconds.clear();
  runCounts.clear();
  for (std::size_t i = from; i < clock.size(); ++i) {
    runSeconds.push_back(clock[i].seconds);
    runCounts.push_back(static_cast<double>(clock[i].count));
  }
  runsSent = clock.size();
  const plant::RasterCanvas& canvas = *frame.canvas;
  TellFrame(static_cast<double>(frame.checkpoint), canvas.pixels(), canvas.width() * canvas.height(),
            static_cast<unsigned>(frame.generatorState), static_cast<unsigned>(frame.generatorState >> 32),
            static_cast<int>(from), runSeconds.data(), runCounts.data(), static_cast<int>(runSeconds.size()));
}

// Past the reader's bounds, empty: the picture goes on without it.
std::string RecipeText(const plant::Recipe& recipe) { return plant::WriteRecipe(recipe).value.value_or(std::string()); }


}  // namespace

extern "C" {

// 0 when the canvas is there; 1 when there is not memory enough for it.
EMSCRIPTEN_KEEPALIVE int plant_open(int width, int height, int scale) {
  try {
    drawing = std::make_unique<plant::PageDrawing>(plant::CanvasSize{width, height, scale});
    return 0;
  } catch (const std::bad_alloc&) {
    words = plant::DrawingFailureInRussian(plant::OwnFailure(plant::Action::kDraw, {}, plant::Reason::kOutOfMemory));
    return 1;
  }
}

// The crowns an answer asks for: at least 1 to draw, 0 for nothing, -1 when it is not a number.
// The answer comes with its length: a NUL typed into it is part of it, as in the window.
EMSCRIPTEN_KEEPALIVE double plant_crowns(const char* answer, int length) {
  const plant::ValidatedAnswer validated = plant::ValidateAnswer({answer, static_cast<std::size_t>(length)});
  switch (validated.verdict) {
    case plant::AnswerVerdict::kDraw: return validated.IterationCount;
    case plant::AnswerVerdict::kNotANumber:
      words = plant::PressOutcomeInRussian({plant::PressResult::kNotANumber, std::nullopt});
      return -1;
    case plant::AnswerVerdict::kEmpty:
    case plant::AnswerVerdict::kNothingToDraw: break;
  }
  return 0;
}

// Draws a press; the clock is live when frozenClock is NaN. Returns how it ended (PressResult).
EMSCRIPTEN_KEEPALIVE int plant_press(double IterationCount, double frozenClock, double frameMilliseconds) {
  runsSent = 0;
  const std::optional<float> clock = std::isnan(frozenClock) ? std::nullopt
                                                             : std::optional<float>(static_cast<float>(frozenClock));
  try {
    const plant::PressOutcome outcome = drawing->Press(IterationCount, clock, SendFrame, frameMilliseconds);
    words = plant::PressOutcomeInRussian(outcome);
    return static_cast<int>(outcome.result);
  } catch (...) {
    words = plant::DrawingFailureInRussian(plant::FailureOfThrown(std::current_exception(), plant::Action::kDraw));
    return static_cast<int>(plant::PressResult::kFailed);
  }
}

// Goes on from the last frame of a drawing that was ended outright: the presses before it as
// recipe text, and the stopped press itself. Where that text is empty (a recipe past the reader's
// bounds could not be written) the pictures saved from now on carry no recipe.
EMSCRIPTEN_KEEPALIVE int plant_restore(const std::uint8_t* pixels, int length, unsigned stateLow, unsigned stateHigh,
                                       const char* earlierPresses, double IterationCount, double checkpoint,
                                       const float* seconds, const double* counts, int runs) {
  plant::Checked<plant::Recipe> recipe = plant::ReadRecipe(earlierPresses);
  if (recipe.value && IterationCount >= 1) {
    plant::PressRecord stopped{IterationCount, plant::PressEnding::kStopped, static_cast<std::uint64_t>(checkpoint), 0, {}};
    for (int i = 0; i < runs; ++i) stopped.clock.push_back({seconds[i], static_cast<std::uint64_t>(counts[i])});
    recipe.value->presses.push_back(std::move(stopped));
  }
  drawing->Restore({pixels, static_cast<std::size_t>(length)}, std::uint64_t{stateHigh} << 32 | stateLow,
                   std::move(recipe.value));
  return 0;
}

// Draws a picture again from the recipe in the PNG bytes of the file `name`: 0 when drawn, 1 when
// not (the words say why, and the picture stays).
EMSCRIPTEN_KEEPALIVE int plant_replay(const std::uint8_t* png, int length, const char* name, double frameMilliseconds) {
  runsSent = 0;
  std::optional<plant::Failure> failure;
  try {
    failure = drawing->Replay({png, static_cast<std::size_t>(length)}, name, SendFrame, frameMilliseconds);
  } catch (...) {
    failure = plant::FailureOfThrown(std::current_exception(), plant::Action::kDraw);
  }
  words = failure ? plant::ReplayFailureInRussian(*failure) : std::string();
  return failure ? 1 : 0;
}

// The picture as the PNG `name` with its recipe, at plant_bytes(): its size, or 0 when it could
// not be made. The words say a recipe left out.
EMSCRIPTEN_KEEPALIVE int plant_png(const char* name) {
  try {
    plant::PagePng png = drawing->Png();
    bytes = std::move(png.bytes);
    words = png.recipeLeftOut ? plant::RecipeLeftOutInRussian(*png.recipeLeftOut) : std::string();
    return static_cast<int>(bytes.size());
  } catch (const std::bad_alloc&) {
    words = plant::SavingFailureInRussian(plant::OwnFailure(plant::Action::kWriteOutput, name, plant::Reason::kOutOfMemory));
    return 0;
  }
}

// A frozen clock from the page's address, read as --clock reads it: the seconds, or -1 if the
// text is not seconds since midnight.
EMSCRIPTEN_KEEPALIVE double plant_frozen_clock(const char* text, int length) {
  const plant::Checked<float> clock = plant::ParseClock({text, static_cast<std::size_t>(length)});
  return clock.value ? static_cast<double>(*clock.value) : -1;
}

// The colour a pixel of the canvas shows, as 0xRRGGBB.
EMSCRIPTEN_KEEPALIVE unsigned plant_colour(int pixel) {
  const plant::Rgb colour = plant::RasterCanvas::ColourOf(static_cast<plant::RasterCanvas::Pixel>(pixel));
  return static_cast<unsigned>(colour.red) << 16 | static_cast<unsigned>(colour.green) << 8 | colour.blue;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* plant_bytes() { return bytes.data(); }
EMSCRIPTEN_KEEPALIVE const char* plant_words() { return words.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* plant_recipe_text() {
  recipeText = RecipeText(drawing->recipe());
  return recipeText.c_str();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* plant_pixels() { return drawing->canvas().pixels(); }
EMSCRIPTEN_KEEPALIVE int plant_width() { return drawing->canvas().width(); }
EMSCRIPTEN_KEEPALIVE int plant_height() { return drawing->canvas().height(); }
EMSCRIPTEN_KEEPALIVE int plant_logical_width() { return drawing->recipe().canvas.width; }
EMSCRIPTEN_KEEPALIVE int plant_logical_height() { return drawing->recipe().canvas.height; }
EMSCRIPTEN_KEEPALIVE int plant_scale() { return drawing->recipe().canvas.scale; }
EMSCRIPTEN_KEEPALIVE unsigned plant_state_low() { return static_cast<unsigned>(drawing->generatorState()); }
EMSCRIPTEN_KEEPALIVE unsigned plant_state_high() { return static_cast<unsigned>(drawing->generatorState() >> 32); }

}  // extern "C"
