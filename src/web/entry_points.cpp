// The page's drawing worker talks to the module through one entry, `handle`, which takes a request
// as a plain object and gives back its reply: open, press, restore, replay (of a file or a link),
// rescale, view (the picture zoomed in), save, growth, warm, and sayings (the words and limits the page and its worker use
// themselves). A drawing's frames go out as it draws through Module.onFrame. Every text in a reply
// is the page's Russian.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "failure/framed_failure.h"
#include "failure/thrown_failure.h"
#include "press/drawing.h"
#include "press/option_rules.h"
#include "press/picture_link.h"
#include "web/address_options.h"
#include "web/growth_replies.h"
#include "web/js_bytes.h"
#include "web/page_drawing.h"
#include "web/said_in_russian.h"

namespace {

using emscripten::val;
using plant::BytesOf;
using plant::CopyOf;

constexpr double kFrameMilliseconds = 50;  // unless a request says how often (a test, every checkpoint)

double FrameMilliseconds(const val& request) {
  return request["frameMilliseconds"].isNumber() ? request["frameMilliseconds"].as<double>() : kFrameMilliseconds;
}

std::unique_ptr<plant::PageDrawing> drawing;
std::size_t runsSent = 0;          // clock runs of the press under way already sent with a frame

// The picture at a checkpoint, and only the clock runs the page has not had yet: the last one sent
// may have grown since.
void SendFrame(const plant::PageFrame& frame) {
  static const std::vector<plant::ClockRun> kNone;
  const std::vector<plant::ClockRun>& clock = frame.clock ? *frame.clock : kNone;
  const std::size_t from = runsSent == 0 ? 0 : runsSent - 1;
  std::vector<float> seconds;
  std::vector<double> counts;
  for (std::size_t i = from; i < clock.size(); ++i) {
    seconds.push_back(clock[i].seconds);
    counts.push_back(static_cast<double>(clock[i].count));
  }
  runsSent = clock.size();
  val message = val::object();
  message.set("checkpoint", static_cast<double>(frame.checkpoint));
  message.set("width", frame.canvas->width());
  message.set("height", frame.canvas->height());
  message.set("logicalWidth", frame.size.width);
  message.set("logicalHeight", frame.size.height);
  message.set("pixels", CopyOf(frame.canvas->pixels(), static_cast<std::size_t>(frame.canvas->width()) * frame.canvas->height()));
  message.set("stateLow", static_cast<unsigned>(frame.generatorState));
  message.set("stateHigh", static_cast<unsigned>(frame.generatorState >> 32));
  message.set("runsFrom", static_cast<double>(from));
  message.set("seconds", CopyOf(seconds.data(), seconds.size()));
  message.set("counts", CopyOf(counts.data(), counts.size()));
  val::module_property("onFrame")(message);
}

// The palette's colours as 0xRRGGBB, by pixel value, for the worker to paint with.
val Colours() {
  val colours = val::array();
  for (const plant::Rgb colour : plant::RasterCanvas::kPixelColours) {
    colours.call<void>("push", static_cast<unsigned>(colour.red) << 16 | static_cast<unsigned>(colour.green) << 8 | colour.blue);
  }
  return colours;
}

// An address longer than browsers keep is no use (Chromium keeps 2 MiB): past this the page's
// address goes without a link, and one that long is not even made, as a clock run takes at least
// five characters of it after the first of its press (",+1*1").
constexpr std::size_t kMostLinkChars = std::size_t{1} << 20;
constexpr std::size_t kFewestCharsALaterRun = 5;

// The picture's link, the fragment alone, for the page's address: null for a picture of no press
// (the address stays as it is), empty where the recipe is lost or past what a link holds.
val LinkOfPicture() {
  if (!drawing->recipeKept()) return val(std::string());
  const plant::Recipe& recipe = drawing->recipe();
  if (recipe.presses.empty()) return val::null();
  std::size_t laterRuns = 0;
  for (const plant::PressRecord& press : recipe.presses) laterRuns += press.clock.empty() ? 0 : press.clock.size() - 1;
  if (laterRuns > kMostLinkChars / kFewestCharsALaterRun) return val(std::string());
  std::string link = plant::LinkOf(recipe, {}).value.value_or(std::string());
  return val(link.size() > kMostLinkChars ? std::string() : std::move(link));
}

// Everything the page needs to show the picture, and to go on from it should the worker be ended.
val Settled(int result, const std::string& words) {
  const plant::RasterCanvas& canvas = drawing->canvas();
  const plant::Recipe& recipe = drawing->recipe();
  val reply = val::object();
  reply.set("result", result);
  reply.set("words", words);
  reply.set("pixels", CopyOf(canvas.pixels(), static_cast<std::size_t>(canvas.width()) * canvas.height()));
  reply.set("width", canvas.width());
  reply.set("height", canvas.height());
  reply.set("logicalWidth", recipe.canvas.width);
  reply.set("logicalHeight", recipe.canvas.height);
  reply.set("scale", recipe.canvas.scale);
  reply.set("stateLow", static_cast<unsigned>(drawing->generatorState()));
  reply.set("stateHigh", static_cast<unsigned>(drawing->generatorState() >> 32));
  // Past the reader's bounds the recipe cannot be written: empty, and the picture goes on without.
  reply.set("recipe", plant::WriteRecipe(recipe).value.value_or(std::string()));
  reply.set("link", LinkOfPicture());
  reply.set("colours", Colours());
  return reply;
}

val FailedReply(const std::string& words) {
  val reply = val::object();
  reply.set("failed", words);
  return reply;
}

// The canvas a request asks for: logical width and height, and its scale, the screen's ratio (1.5
// or 2.625 too). One the canvas cannot take (a page zoomed far in) is brought into its range rather
// than refused, as the window does.
plant::CanvasSize SizeOf(const val& request) {
  const double ratio = request["scale"].as<double>();
  return {request["width"].as<int>(), request["height"].as<int>(), plant::ScaleForRatio(ratio)};
}

// A drawing the memory ran out for, in the page's words.
std::string OutOfMemoryWords() {
  return plant::FramedInRussian(plant::Interrupted::kDrawing, plant::OwnFailure(plant::Action::kDraw, {}, plant::Reason::kOutOfMemory));
}

// A new picture of the page's size.
std::optional<val> Open(const val& request) {
  const plant::CanvasSize size = SizeOf(request);
  try {
    drawing = std::make_unique<plant::PageDrawing>(size);
  } catch (const std::bad_alloc&) {
    return FailedReply(OutOfMemoryWords());
  }
  return std::nullopt;
}

// What the page says in its own code, from the same words as the window's.
val Sayings() {
  val sayings = val::object();
  sayings.set("stillDrawing", plant::StillDrawingInRussian());
  sayings.set("outOfMemory", OutOfMemoryWords());
  sayings.set("interrupted", plant::InterruptedInRussian(plant::Interrupted::kDrawing));
  sayings.set("mostFileBytes", static_cast<double>(plant::PageDrawing::kMostFileBytes));
  return sayings;
}

val OpenRequest(const val& request) {
  if (std::optional<val> failed = Open(request)) return *failed;
  val reply = Settled(0, {});
  plant::ReadAddressOptions(request, reply);
  reply.set("sayings", Sayings());
  return reply;
}

// An answer, and the press it asks for: nothing, a word that it is not a number, or a drawing, by
// the frozen clock's seconds where the request has them.
val Press(const val& request) {
  const plant::PressAsked asked = plant::AskedBy(request["answer"].as<std::string>());
  if (!asked.draws()) {
    val reply = val::object();
    reply.set("result", static_cast<int>(asked.endsAs));
    reply.set("words", plant::PressOutcomeInRussian({asked.endsAs, std::nullopt}));
    return reply;
  }
  runsSent = 0;
  try {
    const val clock = request["clock"];
    const std::optional<float> frozen = clock.isNumber() ? std::optional<float>(clock.as<float>()) : std::nullopt;
    if (request["pace"].isNumber()) {
      std::vector<plant::GrowthFrame> growth;
      const double seconds = request["pace"].as<double>();
      const plant::PacedPress paced = drawing->PressAtPace(asked.IterationCount, frozen, seconds, growth);
      std::string words = plant::PressOutcomeInRussian(paced.press);
      if (paced.withheld != plant::GrowthWithheld::kNo) {
        words = plant::GrowthWithheldInRussian(seconds, paced.withheld == plant::GrowthWithheld::kTooManyFrames,
                                               static_cast<long long>(plant::PageDrawing::kMostGrowthBytes >> 20));
      }
      val reply = Settled(static_cast<int>(paced.press.result), words);
      if (!growth.empty()) reply.set("growth", plant::GrowthFramesOf(growth));
      return reply;
    }
    const plant::PressOutcome outcome = drawing->Press(asked.IterationCount, frozen, SendFrame, FrameMilliseconds(request));
    return Settled(static_cast<int>(outcome.result), plant::PressOutcomeInRussian(outcome));
  } catch (...) {
    const plant::Failure failure = plant::FailureOfThrown(std::current_exception(), plant::Action::kDraw);
    return Settled(static_cast<int>(plant::PressResult::kFailed), plant::FramedInRussian(plant::Interrupted::kDrawing, failure));
  }
}

// Goes on from the last frame of a drawing that was ended outright: the presses before it as
// recipe text, and the stopped press itself (its answer, checkpoint and clock readings). Where that text is empty (a recipe past the reader's
// bounds could not be written) the pictures saved from now on carry no recipe.
val Restore(const val& request) {
  if (std::optional<val> failed = Open(request)) return *failed;
  plant::RecipeChecked<plant::Recipe> recipe = plant::ReadRecipe(request["recipe"].as<std::string>());
  const val stopped = request["stopped"];
  if (recipe.value && !stopped.isNull() && !stopped.isUndefined()) {
    const double crowns = plant::AskedBy(stopped["answer"].as<std::string>()).IterationCount;
    plant::PressRecord press{crowns, plant::PressEnding::kStopped,
                             static_cast<std::uint64_t>(stopped["checkpoint"].as<double>()), 0, {}};
    const val seconds = stopped["seconds"], counts = stopped["counts"];
    for (unsigned i = 0; i < seconds["length"].as<unsigned>(); ++i) {
      press.clock.push_back({seconds[i].as<float>(), static_cast<std::uint64_t>(counts[i].as<double>())});
    }
    recipe.value->presses.push_back(std::move(press));
  }
  const std::vector<std::uint8_t> pixels = BytesOf(request["pixels"]);
  const std::uint64_t state = std::uint64_t{request["stateHigh"].as<unsigned>()} << 32 | request["stateLow"].as<unsigned>();
  drawing->Restore(pixels, state, std::move(recipe.value));
  return Settled(0, {});
}

// Draws again the picture a link holds (opened, pasted or dropped as text), at the page's scale;
// one that does not read is said, and the picture stays.
val ReplayLink(const val& request) {
  const plant::RecipeChecked<plant::Recipe> read =
      plant::RecipeOfLink(request["link"].as<std::string>(), plant::PageDrawing::kProgram);
  if (!read.value) return Settled(1, plant::LinkRefusedInRussian(read.problem));
  runsSent = 0;
  std::optional<plant::Failure> failure;
  try {
    failure = drawing->ReplayLink(*read.value, plant::ScaleForRatio(request["scale"].as<double>()), SendFrame,
                                  FrameMilliseconds(request));
  } catch (...) {
    failure = plant::FailureOfThrown(std::current_exception(), plant::Action::kDraw);
  }
  return Settled(failure ? 1 : 0, failure ? plant::FramedInRussian(plant::Interrupted::kReplay, *failure) : std::string());
}

// Draws a picture again from the recipe its bytes carry, at the scale asked for where one is (this
// screen's), else at its own; on a failure the picture stays. A file past what the page reads comes
// as its size alone, and is refused as such; one the browser could not read comes as its error.
val Replay(const val& request) {
  const std::string name = request["name"].as<std::string>();
  if (request["unreadable"].isString()) {
    return Settled(1, plant::FramedInRussian(plant::Interrupted::kReplay, plant::SystemFailure(plant::Action::kReadPicture, name, EIO)));
  }
  if (request["size"].isNumber()) {
    const double megabytes = request["size"].as<double>() / (1 << 20);
    const plant::Failure tooLarge = plant::OwnFailure(plant::Action::kReadPicture, name, plant::Reason::kFileTooLarge,
                                                      plant::PageDrawing::kMostFileBytes >> 20,
                                                      std::to_string(static_cast<long long>(std::ceil(megabytes))));
    return Settled(1, plant::FramedInRussian(plant::Interrupted::kReplay, tooLarge));
  }
  runsSent = 0;
  std::optional<plant::Failure> failure;
  try {
    const std::optional<double> scale =
        request["scale"].isNumber() ? std::optional<double>(plant::ScaleForRatio(request["scale"].as<double>())) : std::nullopt;
    failure = drawing->Replay(BytesOf(request["bytes"]), name, SendFrame, FrameMilliseconds(request), scale);
  } catch (...) {
    failure = plant::FailureOfThrown(std::current_exception(), plant::Action::kDraw);
  }
  return Settled(failure ? 1 : 0, failure ? plant::FramedInRussian(plant::Interrupted::kReplay, *failure) : std::string());
}

// The picture drawn again at the page's new size or scale, where its recipe allows.
val Rescale(const val& request) {
  const plant::CanvasSize size = SizeOf(request);
  runsSent = 0;
  try {
    drawing->Redraw(size, SendFrame, FrameMilliseconds(request));
  } catch (const std::bad_alloc&) {  // the picture stays as it was
  }
  return Settled(0, {});
}

// A number of the request's, or `otherwise` where it has none: what no JavaScript number can break.
double NumberOf(const val& number, double otherwise) {
  return number.isNumber() ? number.as<double>() : otherwise;
}
std::int64_t PixelsOf(const val& number) {
  const double pixels = NumberOf(number, 0);
  return std::isfinite(pixels) ? static_cast<std::int64_t>(std::clamp(pixels, -9e15, 9e15)) : 0;
}

// The picture drawn again onto a view of it, for the page zoomed in: the view's pixels, which the
// worker paints and keeps, and the view they hold (brought inside the picture where the request was
// not); or the words that say why the zoom only magnifies.
val ViewOfPicture(const val& request) {
  const plant::View asked{NumberOf(request["scale"], 1), PixelsOf(request["left"]), PixelsOf(request["top"]),
                          PixelsOf(request["width"]), PixelsOf(request["height"])};
  val reply = val::object();
  std::optional<plant::Failure> failure;
  try {
    const plant::PageView drawn = drawing->DrawView(asked);
    if (!drawn.failure) {
      const plant::RasterCanvas& canvas = *drawn.canvas;
      const plant::View& view = canvas.view();
      reply.set("pixels", CopyOf(canvas.pixels(), static_cast<std::size_t>(canvas.width()) * canvas.height()));
      reply.set("width", canvas.width());
      reply.set("height", canvas.height());
      val held = val::object();
      held.set("scale", view.scale);
      held.set("left", static_cast<double>(view.left));
      held.set("top", static_cast<double>(view.top));
      held.set("width", static_cast<double>(view.width));
      held.set("height", static_cast<double>(view.height));
      reply.set("view", held);
      return reply;
    }
    failure = drawn.failure;
  } catch (...) {
    failure = plant::FailureOfThrown(std::current_exception(), plant::Action::kDraw);
  }
  reply.set("words", plant::ZoomMagnifiesOnlyInRussian(*failure));
  return reply;
}

// The picture as a PNG that carries its recipe; the words say a recipe left out, or why not saved.
val Save(const val& request) {
  val reply = val::object();
  try {
    const plant::PagePicture png = drawing->Png();
    reply.set("bytes", CopyOf(png.bytes.data(), png.bytes.size()));
    reply.set("words", png.recipeLeftOut ? plant::FramedInRussian(plant::Interrupted::kRecipe, *png.recipeLeftOut) : std::string());
  } catch (const std::bad_alloc&) {
    const std::string name = request["name"].as<std::string>();
    reply.set("bytes", val::null());
    reply.set("words", plant::FramedInRussian(plant::Interrupted::kSaving, 
                           plant::OwnFailure(plant::Action::kWriteOutput, name, plant::Reason::kOutOfMemory)));
  }
  return reply;
}

// A press nobody sees, drawn once as the worker starts, so that the first real press is as fast as
// the second.
val Warm(const val&) {
  try {
    drawing->Warm();
  } catch (...) {  // only a warming: a real press may well fit where this one did not
  }
  return val::object();
}

val Handle(val request) {
  const std::string type = request["type"].as<std::string>();
  if (type == "open") return OpenRequest(request);
  if (type == "press") return Press(request);
  if (type == "restore") return Restore(request);
  if (type == "replay") return request["link"].isString() ? ReplayLink(request) : Replay(request);
  if (type == "rescale") return Rescale(request);
  if (type == "view") return ViewOfPicture(request);
  if (type == "warm") return Warm(request);
  if (type == "sayings") return Sayings();
  if (type == "save") return Save(request);
  if (type == "growth") return plant::GrowthGifReply(*drawing, request["name"].as<std::string>());
  return FailedReply("unknown request " + type);
}

}  // namespace

EMSCRIPTEN_BINDINGS(plant_page) { emscripten::function("handle", &Handle); }
