#include "render/render.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <new>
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
#include "press/drawing.h"
#include "press/recipe.h"
#include "press/growth_canvas.h"
#include "press/page_address.h"
#include "press/picture_link.h"
#include "press/version.h"
#include "picture/growth_gif_file.h"
#include "render/picture_bands.h"
#include "render/progress.h"

namespace plant {
namespace {

const std::string kProgram = "plant-render " + std::string(kVersion);

void Say(const std::string& message) { std::fprintf(stderr, "plant-render: %s\n", message.c_str()); }

// What is to be drawn: a press given as an answer, or the presses of a picture's recipe, on the
// canvas the recipe names.
struct Job {
  Recipe recipe;             // a replay's; an answer's canvas alone
  double IterationCount = 0;  // an answer's crowns
  bool replay = false;
  std::string name = "the press";  // as failures name what is drawn: a replay's picture
  std::string description;         // for the PNG's Description
  View rect;                       // what the picture output holds of the picture: a --view, or the whole
  bool banded() const { return BandCount(rect) > 1; }
};

// The rectangle a band of a poster names, as a --view would.
std::string RectText(const View& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.width) + "x" +
         std::to_string(rect.height);
}

std::string Described(const RenderOptions& options, const Job& job) {
  const CanvasSize& canvas = job.recipe.canvas;
  std::string size = std::to_string(canvas.width) + "x" + std::to_string(canvas.height) + " logical pixels at scale " +
                     ScaleText(canvas.scale);
  if (options.view) size += ", its rectangle " + RectText(job.rect) + " in device pixels";
  if (job.replay) {
    const std::size_t presses = job.recipe.presses.size();
    const std::string picture = options.replay == kStandardInput ? "a picture on standard input"
                                : LooksLikeLink(options.replay) ? "a link"
                                                                : ShownSafely(options.replay);
    return "A plant redrawn from the recipe of " + picture + " (" + std::to_string(presses) +
           (presses == 1 ? " press), " : " presses), ") + size;
  }
  char seconds[32] = {};
  if (options.clock) std::to_chars(seconds, seconds + sizeof seconds - 1, *options.clock);
  const std::string clock = options.clock ? std::string(seconds) + " seconds after midnight (frozen)"
                                          : std::string("the time of drawing");
  return "A plant: answer " + QuotedForMessage(options.answer) + ", clock " + clock + ", " + size;
}

// The recipe a link holds or a picture carries; or the exit status if it cannot be read. A link
// that does not read is refused in the reader's words, as a damaged picture is.
std::variant<Recipe, int> RecipeToReplay(const RenderOptions& options, const StopOnSignals& signals) {
  if (LooksLikeLink(options.replay)) {
    RecipeChecked<Recipe> read = RecipeOfLink(options.replay, kProgram);
    if (read.value) return std::move(*read.value);
    Say(InEnglish(read.problem));
    return kExitUsage;
  }
  try {
    return RecipeOfPicture(options.replay, signals.token());
  } catch (const Failed& failed) {
    if (signals.received() == 0) Say(failed.what());  // else a read the stop interrupted
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    // Its texts took the memory: no smaller picture would help.
    const std::string picture = options.replay == kStandardInput ? "the picture on standard input" : ShownSafely(options.replay);
    if (signals.received() == 0) Say("not enough memory to read the texts of " + picture);
    return kExitFailure;
  }
}

// The recipe of the picture to replay, at the scale asked for; or the exit status if it cannot be.
std::variant<Job, int> ReplayJob(const RenderOptions& options, const StopOnSignals& signals) {
  std::variant<Recipe, int> recipe = RecipeToReplay(options, signals);
  if (const int* status = std::get_if<int>(&recipe)) return *status;
  Job job;
  job.replay = true;
  job.recipe = std::move(std::get<Recipe>(recipe));
  const bool link = LooksLikeLink(options.replay);
  job.name = options.replay == kStandardInput ? "standard input" : link ? "the link" : options.replay;
  CanvasSize& canvas = job.recipe.canvas;
  if (options.scaleGiven) canvas.scale = options.canvas.scale;
  if (std::string problem = CanvasSizeProblem(canvas.width, canvas.height, canvas.scale); !problem.empty()) {
    Say((link ? job.name : ShownSafely(options.replay)) + " is drawn on " + std::to_string(canvas.width) + "x" +
        std::to_string(canvas.height) + " logical pixels, which --scale " + ScaleText(canvas.scale) + " cannot hold: " + problem);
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
    const PressAsked asked = AskedBy(options.answer);
    if (asked.endsAs == PressResult::kNotANumber) {
      Say("the answer \"" + QuotedForMessage(options.answer) + "\" is not a number");
      return kExitUsage;
    }
    if (!asked.draws()) {
      // Nothing is drawn and no file is touched; the trace of nothing is empty, the link's
      // picture blank.
      Say("nothing to draw: the answer counts no crowns");
      if (options.digest) std::printf("%s\n", TraceDigest().Finish().c_str());
      if (options.link) std::printf("%s\n", LinkOf(Recipe{kProgram, options.canvas, {}}, kPageAddress).value->c_str());
      return kExitDrawn;
    }
    if (options.link && asked.IterationCount > kMostRecipeCrowns) {
      Say("--link: a link holds at most " + CrownCountText(kMostRecipeCrowns) + " crowns, and the answer \"" +
          QuotedForMessage(options.answer) + "\" asks for more");
      return kExitUsage;
    }
    Job job;
    job.recipe.canvas = options.canvas;
    job.IterationCount = asked.IterationCount;
    resolved = std::move(job);
  }
  Job* job = std::get_if<Job>(&resolved);
  if (job == nullptr) return resolved;
  const CanvasSize& canvas = job->recipe.canvas;
  job->rect = WholeView(canvas.width, canvas.height, canvas.scale);
  if (options.view) {
    job->rect = *options.view;
    job->rect.scale = canvas.scale;
    if (std::string problem = ViewProblem(job->rect, canvas); !problem.empty()) {
      Say(problem);
      return kExitUsage;
    }
  }
  if (!options.animation.empty()) {
    if (std::string problem = HeldWholeProblem(canvas); !problem.empty()) {
      Say("--animation cannot draw " + std::to_string(canvas.width) + "x" + std::to_string(canvas.height) +
          " logical pixels at --scale " + ScaleText(canvas.scale) + ": " + problem);
      return kExitUsage;
    }
  }
  if (!options.output.empty() && job->rect.width > kMostBandedWidth) {
    Say("a picture is written a band of whole rows at a time, and may be " + std::to_string(kMostBandedWidth) +
        " device pixels wide at most; this one is " + std::to_string(job->rect.width));
    return kExitUsage;
  }
  job->description = Described(options, *job);
  return resolved;
}

// What a drawing draws on when only its recipe is wanted (--link alone): the press runs as it
// always does, reading the clock and the scratch files, and no dot is kept.
struct UnkeptDots {
  void SetPenWidth(std::int16_t) {}
  void SetPenColour(Rgb) {}
  void PlotPoint(float, float) {}
};

// Every output, opened before the drawing so that a file that cannot be written is said at once;
// each is written beside its target and takes its place only when complete. Not movable: the
// trace canvas writes through this very object.
struct Outputs {
  Outputs(const RenderOptions& options, const Job& job, const StopOnSignals& signals) {
    if (options.digest) digest.emplace();
    if (!options.trace.empty()) traceFile.emplace(options.trace, signals.token());
    if (!options.output.empty()) pictureFile.emplace(options.output, signals.token());
    if (!options.animation.empty()) animationFile.emplace(options.animation, signals.token());
    if (traceFile || digest) {
      trace.emplace([this](std::span<const std::byte> bytes) {
        if (traceFile && std::fwrite(bytes.data(), 1, bytes.size(), traceFile->stream()) != bytes.size()) {
          throw Failed(SystemFailure(Action::kWriteOutput, traceFile->target(), errno));
        }
        if (digest) digest->Add(bytes);  // hashed here, while the part is still in this core's cache
      });
    }
    const CanvasSize& canvas = job.recipe.canvas;
    // An animation's frames are whole pictures; a still one is drawn a band at a time, its first
    // band (the whole, unless it is a poster) here.
    if (animationFile) {
      raster.emplace(canvas.width, canvas.height, canvas.scale);
    } else if (pictureFile) {
      raster.emplace(canvas.width, canvas.height, BandOf(job.rect, 0));
    }
    // The pixels of an animation's press measure its growth as they are drawn.
    if (animationFile) growth.emplace(*raster);
  }
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;

  // Draws with whichever canvases the outputs need: pixels, a trace, or both.
  template <class Draw>
  auto DrawOn(Draw&& draw) {
    if (growth && trace) {
      TeeCanvas both(*growth, *trace);
      return draw(both);
    }
    if (growth) return draw(*growth);
    if (raster && trace) {
      TeeCanvas both(*raster, *trace);
      return draw(both);
    }
    if (raster) return draw(*raster);
    if (trace) return draw(*trace);
    UnkeptDots unkept;
    return draw(unkept);
  }

  std::optional<OutputFile> traceFile, pictureFile, animationFile;
  std::optional<TraceCanvas> trace;
  std::optional<RasterCanvas> raster;
  std::optional<GrowthCanvas> growth;
  // The trace's parts are hashed into it as they are written.
  std::optional<TraceDigest> digest;
};

// The exit status a drawing ends with, said: a failure of its own (the files, the disk, the
// scratch directory) lies with the machine; a recipe that did not draw as recorded, with the picture.
int Judged(const std::optional<Failure>& failure) {
  if (!failure) return kExitDrawn;
  if (failure->action == Action::kReplayPicture) {
    Say(InEnglish(*failure));
    return kExitUsage;
  }
  Say("the drawing failed: " + InEnglish(*failure));
  return kExitFailure;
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

// What a drawing of `presses` presses draws with: its progress shown, each press's label led by
// `stage` when it is not the picture's own drawing.
PressSettings SettingsShowing(Progress& progress, const RenderOptions& options, const StopOnSignals& signals,
                              std::size_t presses, std::string stage) {
  PressSettings settings;
  settings.scratchDirectory = options.scratchDirectory;
  settings.stop = signals.token();
  settings.onCheckpoint = [&progress](const CheckpointReached& reached) { progress.AtCheckpoint(reached.number); };
  settings.onPress = [&progress, presses, stage = std::move(stage)](std::size_t n, double crowns) {
    progress.Clear();
    std::string label = presses > 1 ? "press " + std::to_string(n + 1) + " of " + std::to_string(presses) : "";
    if (!stage.empty()) label = label.empty() ? stage : stage + ", " + label;
    progress.BeginPress(crowns, label);
  };
  return settings;
}

std::string BandLabel(const Job& job, std::int64_t n) {
  return "band " + std::to_string(n + 1) + " of " + std::to_string(BandCount(job.rect));
}

// Draws the press, or every press of the recipe in order; the generator carries over from press
// to press, as in the window.
int DrawPresses(Drawing& drawing, const Job& job, Outputs& outputs, const RenderOptions& options,
                StopOnSignals& signals) {
  Progress progress(ProgressStyle(options.progress), stderr, TerminalColumns());
  const std::size_t presses = job.replay ? job.recipe.presses.size() : 1;
  PressSettings settings =
      SettingsShowing(progress, options, signals, presses, job.banded() && outputs.pictureFile ? BandLabel(job, 0) : "");
  settings.frozenClock = job.replay ? std::nullopt : options.clock;
  std::optional<Failure> failure;
  if (job.replay) {
    failure = outputs.DrawOn([&](auto& canvas) { return drawing.Replay(canvas, job.recipe, job.name, settings); }).failure;
  } else {
    settings.onPress(0, job.IterationCount);
    const PressOutcome outcome =
        outputs.DrawOn([&](auto& canvas) { return drawing.Press(canvas, job.IterationCount, settings); });
    failure = outcome.failure;
  }
  progress.Clear();
  // The outputs' temporaries go as the run returns; the caller says so and ends by the signal.
  if (signals.received() != 0) return kExitFailure;
  return Judged(failure);
}

// The link of the picture drawn, after the page's address where the build knows it; or nothing,
// said, when the picture has none (its recipe lost, or past what a link holds).
std::optional<std::string> LinkOfPicture(const Drawing& drawing) {
  std::variant<std::string, Failure> link = drawing.LinkOfPicture(kPageAddress);
  if (const Failure* none = std::get_if<Failure>(&link)) {
    Say(InEnglish(*none) + "; the picture has no link");
    return std::nullopt;
  }
  return std::move(std::get<std::string>(link));
}

// A band that did not draw: the failure that ended it, or none when a signal stopped it.
struct BandNotDrawn {
  std::optional<Failure> failure;
};

// Writes a poster's picture, band by band, each drawn again from the picture's recipe.
int WriteBands(Outputs& outputs, const Drawing& drawing, const Job& job, const RenderOptions& options,
               StopOnSignals& signals, const PngMetadata& metadata) {
  Progress progress(ProgressStyle(options.progress), stderr, TerminalColumns());
  const std::size_t presses = drawing.recipe().presses.size();
  try {
    WriteBandedPng(*outputs.pictureFile, outputs.raster, job.recipe.canvas, job.rect, metadata,
                   [&](RasterCanvas& band, std::int64_t n) {
                     const PressSettings settings = SettingsShowing(progress, options, signals, presses, BandLabel(job, n));
                     const ReplayOutcome again = drawing.DrawAgain(band, settings);
                     if (signals.received() != 0 || again.failure) throw BandNotDrawn{again.failure};
                   });
  } catch (const BandNotDrawn& notDrawn) {
    progress.Clear();
    if (signals.received() != 0) return kExitFailure;
    return Judged(notDrawn.failure);
  }
  return kExitDrawn;
}

// Puts the outputs in place, all of them or none: the last dots of the trace, however the last
// press ended (a replayed press that was stopped or failed draws, and traces, exactly as far as
// it got), and the picture are written first; every output is then completed, where a full disk
// or any other write failure shows, and only when all are complete, and no signal has come, are
// they renamed over their targets, one right after another. Then the digest and the link.
int CommitOutputs(Outputs& outputs, const Drawing& drawing, const Job& job, const RenderOptions& options,
                  StopOnSignals& signals, const std::optional<std::string>& link, bool& outputsWritten) {
  if (outputs.trace) outputs.trace->Flush();
  std::optional<Failure> recipeLeftOut;
  if (outputs.pictureFile) {
    const PictureTexts texts = drawing.TextsOfPicture(job.description);
    const PngMetadata metadata = PngMetadataOf(texts, job.recipe.canvas.scale);
    if (job.banded()) {
      if (const int status = WriteBands(outputs, drawing, job, options, signals, metadata); status != kExitDrawn) return status;
    } else {
      WriteCanvasPng(*outputs.pictureFile, *outputs.raster, metadata);
    }
    recipeLeftOut = texts.recipeLeftOut;
  }
  OutputFile* const files[] = {outputs.traceFile ? &*outputs.traceFile : nullptr,
                               outputs.pictureFile ? &*outputs.pictureFile : nullptr,
                               outputs.animationFile ? &*outputs.animationFile : nullptr};
  for (OutputFile* file : files) {
    if (file != nullptr) file->Finish();
  }
  if (signals.received() != 0) return kExitFailure;  // every temporary goes with its file; no target is touched
  for (OutputFile* file : files) {
    if (file != nullptr) file->Place();
  }
  outputsWritten = true;
  if (recipeLeftOut) Say(InEnglish(*recipeLeftOut) + "; the picture is written without it");
  if (outputs.digest) std::printf("%s\n", outputs.digest->Finish().c_str());
  if (link) std::printf("%s\n", link->c_str());
  return kExitDrawn;
}

// Draws the growth of the picture just drawn again, frame by frame, into its animation.
int MakeAnimation(Outputs& outputs, const Drawing& drawing, const Job& job, const RenderOptions& options,
                  StopOnSignals& signals) {
  const PictureTexts texts = drawing.TextsOfPicture(job.description);
  if (texts.recipeLeftOut) {
    Say(InEnglish(*texts.recipeLeftOut) + "; the growth cannot be drawn again without it");
    return kExitFailure;
  }
  Progress progress(ProgressStyle(options.progress), stderr, TerminalColumns());
  const PressSettings settings = SettingsShowing(progress, options, signals, drawing.recipe().presses.size(), "the growth");
  const std::optional<Failure> failure = DrawGrowthInto(*outputs.animationFile, drawing.recipe(), job.name, texts, options.growth,
                                                     settings, outputs.growth->count());
  progress.Clear();
  if (signals.received() != 0) return kExitFailure;
  return Judged(failure);
}

}  // namespace

int Render(const RenderOptions& options, StopOnSignals& signals, bool& outputsWritten) {
  outputsWritten = false;
  std::variant<Job, int> resolved = ResolvePresses(options, signals);
  if (const int* status = std::get_if<int>(&resolved)) return *status;
  Job& job = std::get<Job>(resolved);
  Outputs outputs(options, job, signals);
  Drawing drawing(kProgram, job.recipe.canvas);
  if (const int status = DrawPresses(drawing, job, outputs, options, signals); status != kExitDrawn) return status;
  if (outputs.animationFile) {
    if (const int status = MakeAnimation(outputs, drawing, job, options, signals); status != kExitDrawn) return status;
  }
  // A link that cannot be made is an output that cannot be written: none is put in place.
  std::optional<std::string> link;
  if (options.link && !(link = LinkOfPicture(drawing))) return kExitFailure;
  if (const int status = CommitOutputs(outputs, drawing, job, options, signals, link, outputsWritten); status != kExitDrawn) {
    return status;
  }
  if (signals.received() != 0) return kExitFailure;
  return kExitDrawn;
}

}  // namespace plant
