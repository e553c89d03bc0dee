// The dot trace of a press drawn by the page's own code, handed to Module.onTrace a buffer at a
// time: the tests hash it and compare it with plant-render --digest.

#include <emscripten/emscripten.h>

#include <cmath>
#include <optional>

#include "canvas/trace_canvas.h"
#include "press/drawing.h"
#include "web/page_drawing.h"
#include "web/png_bytes_reader.h"

namespace {

EM_JS(void, TellTrace, (const std::byte* data, int length), { Module["onTrace"](HEAPU8.subarray(data, data + length)); });

plant::TraceCanvas TraceToPage() {
  return plant::TraceCanvas([](std::span<const std::byte> part) { TellTrace(part.data(), static_cast<int>(part.size())); });
}

}  // namespace

extern "C" {

// One press of a fresh drawing, as plant-render draws one: its PressResult.
EMSCRIPTEN_KEEPALIVE int plant_trace_press(double IterationCount, double frozenClock, double stopAtCheckpoint) {
  plant::TraceCanvas trace = TraceToPage();
  plant::Drawing drawing(plant::PageDrawing::kProgram, {});
  plant::PressSettings settings;
  if (!std::isnan(frozenClock)) settings.frozenClock = static_cast<float>(frozenClock);
  // A stop at a given checkpoint, as a person's stop at that moment would end the drawing.
  plant::StopSource stop;
  settings.stop = stop.get_token();
  settings.onCheckpoint = [&, at = static_cast<std::uint64_t>(stopAtCheckpoint)](const plant::CheckpointReached& reached) {
    if (reached.number == at) stop.request_stop();
  };
  const plant::PressOutcome outcome = drawing.Press(trace, IterationCount, settings);
  trace.Flush();
  return static_cast<int>(outcome.result);
}

// Every press of the recipe a PNG carries, as plant-render --replay draws them: 0 when all drew as
// recorded, 1 when the recipe cannot be read, 2 when a press did not draw as recorded.
EMSCRIPTEN_KEEPALIVE int plant_trace_replay(const std::uint8_t* png, int length) {
  plant::Recipe recipe;
  try {
    recipe = plant::RecipeOfPictureBytes({png, static_cast<std::size_t>(length)}, "the picture");
  } catch (const plant::Failed&) {
    return 1;
  }
  plant::TraceCanvas trace = TraceToPage();
  plant::Drawing drawing(plant::PageDrawing::kProgram, recipe.canvas);
  const plant::ReplayOutcome replayed = drawing.Replay(trace, recipe, "the picture", {});
  trace.Flush();
  return replayed.failure ? 2 : 0;
}

}  // extern "C"
