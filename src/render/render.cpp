#include "render/render.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "canvas/raster_canvas.h"
#include "canvas/tee_canvas.h"
#include "canvas/trace_canvas.h"
#include "canvas/trace_digest.h"
#include "picture/canvas_png.h"
#include "picture/output_file.h"
#include "picture/recipe_png.h"
#include "press/answer.h"
#include "press/press.h"
#include "press/press_record.h"
#include "press/recipe.h"
#include "render/progress.h"

namespace plant {
namespace {

const std::string kProgram = std::string("plant-render ") + PLANT_VERSION;

void Say(const std::string& message) { std::fprintf(stderr, "plant-render: %s\n", message.c_str()); }

// What is to be drawn: the presses, and the canvas they are drawn on.
struct Work {
  Recipe recipe;            // for an answer, filled in as its press draws
  const Recipe* replayed = nullptr;
  std::string description;  // for the PNG's Description
};

std::string Described(const RenderOptions& options, const CanvasSize& canvas, const Recipe* replayed) {
  char size[96];
  std::snprintf(size, sizeof size, "%dx%d logical pixels at scale %d", canvas.width, canvas.height, canvas.scale);
  if (replayed) return "A plant redrawn from the recipe of " + options.replay + " (" +
                       std::to_string(replayed->presses.size()) + (replayed->presses.size() == 1 ? " press), " : " presses), ") + size;
  char seconds[32] = {};
  if (options.clock) std::to_chars(seconds, seconds + sizeof seconds - 1, *options.clock);
  const std::string clock = options.clock ? std::string(seconds) + " seconds after midnight (frozen)"
                                          : std::string("the time of drawing");
  return "A plant: answer " + QuotedForMessage(options.answer) + ", clock " + clock + ", " + size;
}

// Draws with whichever canvases the outputs need: pixels, a trace, or both.
template <class Draw>
PressOutcome DrawOn(std::optional<RasterCanvas>& raster, std::optional<TraceCanvas>& trace, Draw&& draw) {
  if (raster && trace) {
    TeeCanvas both(*raster, *trace);
    return draw(both);
  }
  if (raster) return draw(*raster);
  return draw(*trace);
}

}  // namespace

int Render(const RenderOptions& options, StopOnSignals& signals) {
  Work work;
  Recipe toDraw;  // the presses to draw: the replayed recipe's, or the one the answer asks for
  std::optional<TraceDigest> digest;
  if (options.digest) digest.emplace();
  if (!options.replay.empty()) {
    Checked<Recipe> recipe = RecipeOfPicture(options.replay);
    if (!recipe.value) {
      if (signals.received() == 0) Say(recipe.refusal);  // else a read the stop interrupted
      return kExitUsage;
    }
    toDraw = std::move(*recipe.value);
    work.replayed = &toDraw;
    work.recipe.canvas = toDraw.canvas;
    if (options.scaleGiven) work.recipe.canvas.scale = options.canvas.scale;
    if (std::string problem = CanvasSizeProblem(work.recipe.canvas.width, work.recipe.canvas.height,
                                                work.recipe.canvas.scale);
        !problem.empty()) {
      const CanvasSize& canvas = work.recipe.canvas;
      Say(options.replay + " is drawn on " + std::to_string(canvas.width) + "x" + std::to_string(canvas.height) +
          " logical pixels, too many at --scale " + std::to_string(canvas.scale) + ": " + problem);
      return kExitUsage;
    }
  } else {
    const ValidatedAnswer answer = ValidateAnswer(options.answer);
    if (answer.verdict == AnswerVerdict::kNotANumber) {
      Say("the answer \"" + QuotedForMessage(options.answer) + "\" is not a number");
      return kExitUsage;
    }
    if (answer.verdict != AnswerVerdict::kDraw) {
      // Nothing is drawn and no file is touched; the trace of nothing is empty.
      Say("nothing to draw: the answer counts no crowns");
      if (digest) std::printf("%s\n", digest->Finish().c_str());
      return kExitDrawn;
    }
    work.recipe.canvas = options.canvas;
    toDraw.presses.push_back(PressRecord{answer.IterationCount, PressEnding::kDrawn, 0, 0, {}});
  }
  work.recipe.program = kProgram;
  work.description = Described(options, work.recipe.canvas, work.replayed);

  // Every output is opened before the drawing, so a file that cannot be written is said at once;
  // each is written beside its target and takes its place only when complete.
  std::optional<OutputFile> traceFile, pictureFile;
  if (!options.trace.empty()) traceFile.emplace(options.trace, signals.token());
  if (!options.output.empty()) pictureFile.emplace(options.output, signals.token());

  std::optional<TraceCanvas> trace;
  if (traceFile || options.digest) {
    trace.emplace([&](std::span<const std::byte> bytes) {
      if (traceFile && std::fwrite(bytes.data(), 1, bytes.size(), traceFile->stream()) != bytes.size()) {
        throw OutputError("Cannot write " + options.trace + ": " + std::strerror(errno));
      }
      if (digest) digest->Add(bytes);
    });
  }
  std::optional<RasterCanvas> raster;
  if (pictureFile) raster.emplace(work.recipe.canvas.width, work.recipe.canvas.height, work.recipe.canvas.scale);

  const bool showProgress = options.progress == RenderOptions::Progress::kAlways ||
                            (options.progress == RenderOptions::Progress::kOnTerminal && isatty(STDERR_FILENO));
  Progress progress(showProgress);
  Generator generator;  // carries over from press to press, as in the window
  for (std::size_t n = 0; n < toDraw.presses.size(); ++n) {
    const PressRecord& record = toDraw.presses[n];
    PressContext context(generator);
    if (work.replayed) {
      ReplayInto(context, record);
    } else if (options.clock) {
      context.clock = Clock::Frozen(*options.clock);
    }
    context.scratchDirectory = options.scratchDirectory;
    context.stop = signals.token();
    progress.BeginPress(record.IterationCount, work.replayed && toDraw.presses.size() > 1
                                                   ? "press " + std::to_string(n + 1) + " of " + std::to_string(toDraw.presses.size())
                                                   : "");
    context.onCheckpoint = [&](std::uint64_t passed) { progress.AtCheckpoint(passed); };
    const PressOutcome outcome =
        DrawOn(raster, trace, [&](auto& canvas) { return DrawPlant(canvas, record.IterationCount, context); });
    progress.Clear();
    // The outputs' temporaries go as this returns; the caller says so and ends by the signal.
    if (signals.received() != 0) return kExitFailure;
    if (work.replayed) {
      if (!ReplayedAsRecorded(record, outcome, context.clock)) {
        Say(options.replay + " carries a damaged recipe: press " + std::to_string(n + 1) + " did not draw as recorded" +
            (outcome.result == PressResult::kFailed && !outcome.readingsRanOut ? " (" + outcome.message + ")" : ""));
        return outcome.result == PressResult::kFailed && !outcome.readingsRanOut && record.ending != PressEnding::kFailed
                   ? kExitFailure
                   : kExitUsage;
      }
      work.recipe.presses.push_back(record);
    } else {
      if (outcome.result == PressResult::kFailed) {
        Say("the drawing failed: " + outcome.message);
        return kExitFailure;
      }
      work.recipe.presses.push_back(RecordOf(record.IterationCount, outcome, context.clock));
    }
  }

  // The last dots, however the last press ended: a replayed press that was stopped or failed
  // draws, and traces, exactly as far as it got.
  if (trace) trace->Flush();
  if (traceFile) traceFile->Commit();
  if (pictureFile) {
    const PngMetadata metadata = PictureMetadata(kProgram, work.description, work.recipe);
    WriteCanvasPng(*pictureFile, *raster, metadata);
    pictureFile->Commit();
  }
  if (digest) std::printf("%s\n", digest->Finish().c_str());
  return kExitDrawn;
}

}  // namespace plant
