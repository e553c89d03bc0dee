// The dot trace of a press drawn by the page's own code, handed to Module.onTrace a buffer at a
// time: the tests hash it and compare it with plant-render --digest.

#include <emscripten/emscripten.h>

#include <cmath>
#include <optional>

#include "canvas/trace_canvas.h"
#include "press/press.h"
#include "press/press_record.h"
#include "web/page_drawing.h"

namespace {

EM_JS(void, TellTrace, (const std::byte* data, int length), { Module["onTrace"](HEAPU8.subarray(data, data + length)); });

plant::TraceCanvas TraceToPage() {
  return plant::TraceCanvas([](std::span<const std::byte> part) { TellTrace(part.data(), static_cast<int>(part.size())); });
}

}  // namespace

extern "C" {

// One press with a fresh generator, as plant-render draws one: its PressResult.
EMSCRIPTEN_KEEPALIVE int plant_trace_press(double IterationCount, double frozenClock, double stopAtCheckpoint) {
  plant::TraceCanvas trace = TraceToPage();
  plant::Generator generator;
  plant::PressContext context(generator);
  if (!std::isnan(frozenClock)) context.clock = plant::Clock::Frozen(static_cast<float>(frozenClock));
  context.stopAtCheckpoint = static_cast<std::uint64_t>(stopAtCheckpoint);
  const plant::PressOutcome outcome = plant::DrawPlant(trace, IterationCount, context);
  trace.Flush();
  return static_cast<int>(outcome.result);
}

// Every press of the recipe a PNG carries, as plant-render --replay draws them: 0 when all drew as
// recorded, 1 when the recipe cannot be read, 2 when a press did not draw as recorded.
EMSCRIPTEN_KEEPALIVE int plant_trace_replay(const std::uint8_t* png, int length) {
  plant::Recipe recipe;
  try {
    recipe = plant::RecipeOfPngBytes({png, static_cast<std::size_t>(length)}, "the picture");
  } catch (const plant::Failed&) {
    return 1;
  }
  plant::TraceCanvas trace = TraceToPage();
  plant::Generator generator;
  for (const plant::PressRecord& record : recipe.presses) {
    plant::PressContext context(generator);
    plant::ReplayInto(context, record);
    const plant::PressOutcome outcome = plant::DrawPlant(trace, record.IterationCount, context);
    if (!plant::ReplayedAsRecorded(record, outcome, context.clock)) return 2;
  }
  trace.Flush();
  return 0;
}

}  // extern "C"
