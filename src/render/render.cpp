#include "render/render.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "canvas/raster_canvas.h"
#include "canvas/tee_canvas.h"
#include "canvas/trace_canvas.h"
#include "canvas/trace_digest.h"
#include "failure/failure_words.h"
#include "failure/shown_text.h"
#include "picture/canvas_png.h"
#include "picture/output_file.h"
#include "picture/recipe_png.h"
#include "press/answer.h"
#include "press/press.h"
#include "press/press_record.h"
#include "press/recipe.h"
#include "press/version.h"
#include "render/progress.h"

namespace plant {
namespace {

const std::string kProgram = "plant-render " + std::string(kVersion);

void Say(const std::string& message) { std::fprintf(stderr, "plant-render: %s\n", message.c_str()); }

// What is to be drawn: the presses and their canvas, as the picture's recipe carries them. A press
// given as an answer has its clock readings filled in as it draws.
struct Job {
  Recipe recipe;
  bool replay = false;
  std::string description;  // for the PNG's Description
};

std::string Described(const RenderOptions& options, const Job& job) {
  const CanvasSize& canvas = job.recipe.canvas;
  char size[96];
  std::snprintf(size, sizeof size, "%dx%d logical pixels at scale %d", canvas.width, canvas.height, canvas.scale);
  if (job.replay) {
    const std::size_t presses = job.recipe.presses.size();
    const std::string picture = options.replay == "-" ? "a picture on standard input" : ShownSafely(options.replay);
    return "A plant redrawn from the recipe of " + picture + " (" + std::to_string(presses) +
           (presses == 1 ? " press), " : " presses), ") + size;
  }
  char seconds[32] = {};
  if (options.clock) std::to_chars(seconds, seconds + sizeof seconds - 1, *options.clock);
  const std::string clock = options.clock ? std::string(seconds) + " seconds after midnight (frozen)"
                                          : std::string("the time of drawing");
  return "A plant: answer " + QuotedForMessage(options.answer) + ", clock " + clock + ", " + size;
}

// The recipe of the picture to replay, at the scale asked for; or the exit status if it cannot be.
std::variant<Job, int> ReplayJob(const RenderOptions& options, const StopOnSignals& signals) {
  Job job;
  job.replay = true;
  try {
    job.recipe = RecipeOfPicture(options.replay, signals.token());
  } catch (const Failed& failed) {
    if (signals.received() == 0) Say(failed.what());  // else a read the stop interrupted
    return kExitUsage;
  }
  CanvasSize& canvas = job.recipe.canvas;
  if (options.scaleGiven) canvas.scale = options.canvas.scale;
  if (std::string problem = CanvasSizeProblem(canvas.width, canvas.height, canvas.scale); !problem.empty()) {
    Say(ShownSafely(options.replay) + " is drawn on " + std::to_string(canvas.width) + "x" + std::to_string(canvas.height) +
        " logical pixels, too many at --scale " + std::to_string(canvas.scale) + ": " + problem);
    return kExitUsage;
  }
  return job;
}

// The presses to draw, or the exit status when there is nothing to draw or it cannot be drawn.
std::variant<Job, int> ResolvePresses(const RenderOptions& options, const StopOnSignals& signals) {
  std::variant<Job, int> resolved;
  if (!options.replay.empty()) {
    resolved = ReplayJob(options, signals);
  } else {
    const ValidatedAnswer answer = ValidateAnswer(options.answer);
    if (answer.verdict == AnswerVerdict::kNotANumber) {
      Say("the answer \"" + QuotedForMessage(options.answer) + "\" is not a number");
      return kExitUsage;
    }
    if (answer.verdict != AnswerVerdict::kDraw) {
      // Nothing is drawn and no file is touched; the trace of nothing is empty.
      Say("nothing to draw: the answer counts no crowns");
      if (options.digest) std::printf("%s\n", TraceDigest().Finish().c_str());
      return kExitDrawn;
    }
    Job job;
    job.recipe.canvas = options.canvas;
    job.recipe.presses.push_back({answer.IterationCount, PressEnding::kDrawn, 0, 0, {}});
    resolved = std::move(job);
  }
  if (Job* job = std::get_if<Job>(&resolved)) {
    job->recipe.program = kProgram;
    job->description = Described(options, *job);
  }
  return resolved;
}

// Every output, opened before the drawing so that a file that cannot be written is said at once;
// each is written beside its target and takes its place only when complete. Not movable: the
// trace canvas writes through this very object.
struct Outputs {
  Outputs(const RenderOptions& options, const Job& job, const StopOnSignals& signals) {
    if (options.digest) digest.emplace();
    if (!options.trace.empty()) traceFile.emplace(options.trace, signals.token());
    if (!options.output.empty()) pictureFile.emplace(options.output, signals.token());
    if (traceFile || digest) {
      trace.emplace([this](std::span<const std::byte> bytes) {
        if (traceFile && std::fwrite(bytes.data(), 1, bytes.size(), traceFile->stream()) != bytes.size()) {
          throw Failed(SystemFailure(Action::kWriteOutput, traceFile->target(), errno));
        }
        if (digest) digest->AddBeside(bytes);  // hashed while the next part is drawn
      });
    }
    const CanvasSize& canvas = job.recipe.canvas;
    if (pictureFile) raster.emplace(canvas.width, canvas.height, canvas.scale);
  }
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;

  // Draws with whichever canvases the outputs need: pixels, a trace, or both.
  template <class Draw>
  PressOutcome DrawOn(Draw&& draw) {
    if (raster && trace) {
      TeeCanvas both(*raster, *trace);
      return draw(both);
    }
    return raster ? draw(*raster) : draw(*trace);
  }

  std::optional<OutputFile> traceFile, pictureFile;
  std::optional<TraceCanvas> trace;
  std::optional<RasterCanvas> raster;
  // Last, so that it goes first: its thread may still be hashing the trace's last part.
  std::optional<TraceDigest> digest;
};

// Whether the run goes on after press `n`: kExitDrawn if it does, else the exit status, said.
int Judged(const PressOutcome& outcome, std::size_t n, const PressRecord& record, const Clock& clock,
           const RenderOptions& options, bool replay) {
  // A failure of the drawing's own (not one a replay repeats where its recipe says) lies with the
  // machine: the files, the disk, the scratch directory. Never with the picture.
  const bool failedHere = outcome.failure && outcome.failure->reason != Reason::kReplayedFailureHere;
  if (failedHere) {
    Say("the drawing failed: " + InEnglish(*outcome.failure));
    return kExitFailure;
  }
  if (replay && !ReplayedAsRecorded(record, outcome, clock)) {
    Say(InEnglish(OwnFailure(Action::kReplayPicture, options.replay, Reason::kNotDrawnAsRecorded,
                             static_cast<long long>(n + 1))));
    return kExitUsage;
  }
  return kExitDrawn;
}

// Progress on standard error: on a terminal as a line in place; forced into anything else, as
// plain lines.
Progress::Style ProgressStyle(RenderOptions::Progress asked) {
  const bool terminal = isatty(STDERR_FILENO);
  if (asked == RenderOptions::Progress::kNever || (asked == RenderOptions::Progress::kOnTerminal && !terminal)) {
    return Progress::Style::kSilent;
  }
  return terminal ? Progress::Style::kLineInPlace : Progress::Style::kPlainLines;
}

int TerminalColumns() {
  winsize size{};
  return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

// Draws every press in order; the generator carries over from press to press, as in the window.
int DrawPresses(Job& job, Outputs& outputs, const RenderOptions& options, StopOnSignals& signals) {
  Progress progress(ProgressStyle(options.progress), stderr, TerminalColumns());
  Generator generator;
  const std::size_t presses = job.recipe.presses.size();
  for (std::size_t n = 0; n < presses; ++n) {
    PressRecord& record = job.recipe.presses[n];
    PressContext context(generator);
    if (job.replay) {
      ReplayInto(context, record);
    } else if (options.clock) {
      context.clock = Clock::Frozen(*options.clock);
    }
    context.scratchDirectory = options.scratchDirectory;
    context.stop = signals.token();
    progress.BeginPress(job.replay ? CrownsReached(record) : record.IterationCount,
                        presses > 1 ? "press " + std::to_string(n + 1) + " of " + std::to_string(presses) : "");
    context.onCheckpoint = [&](std::uint64_t passed) { progress.AtCheckpoint(passed); };
    const PressOutcome outcome =
        outputs.DrawOn([&](auto& canvas) { return DrawPlant(canvas, record.IterationCount, context); });
    progress.Clear();
    // The outputs' temporaries go as the run returns; the caller says so and ends by the signal.
    if (signals.received() != 0) return kExitFailure;
    if (const int status = Judged(outcome, n, record, context.clock, options, job.replay); status != kExitDrawn) {
      return status;
    }
    if (!job.replay) record = RecordOf(record.IterationCount, outcome, context.clock);
  }
  return kExitDrawn;
}

// Puts the outputs in place: the last dots of the trace, however the last press ended (a replayed
// press that was stopped or failed draws, and traces, exactly as far as it got), then the picture,
// then the digest.
void CommitOutputs(Outputs& outputs, const Job& job) {
  if (outputs.trace) outputs.trace->Flush();
  if (outputs.traceFile) outputs.traceFile->Commit();
  if (outputs.pictureFile) {
    const PictureMetadata metadata = MetadataOfPicture(kProgram, job.description, job.recipe);
    WriteCanvasPng(*outputs.pictureFile, *outputs.raster, metadata.png);
    outputs.pictureFile->Commit();
    if (metadata.recipeLeftOut) Say(InEnglish(*metadata.recipeLeftOut) + "; the picture is written without it");
  }
  if (outputs.digest) std::printf("%s\n", outputs.digest->Finish().c_str());
}

}  // namespace

int Render(const RenderOptions& options, StopOnSignals& signals) {
  std::variant<Job, int> resolved = ResolvePresses(options, signals);
  if (const int* status = std::get_if<int>(&resolved)) return *status;
  Job& job = std::get<Job>(resolved);
  Outputs outputs(options, job, signals);
  if (const int status = DrawPresses(job, outputs, options, signals); status != kExitDrawn) return status;
  CommitOutputs(outputs, job);
  return kExitDrawn;
}

}  // namespace plant
