/*
 * Turns plant-render's command line into RenderOptions, or into a RenderExit that ends the run.
 * CommandLine binds every option through CLI11 to raw text and flags. ParseRenderOptions lets
 * ReadCommandLine answer help, version and unreadable lines, then BrokenRule checks how the
 * options go together. Only after that does it convert the text: the scale first, because the
 * canvas size and the view are read with it, then the clock, the scratch directory, the view and
 * the duration. Every refusal goes through Usage, and the first one met is the only one reported.
 */
#include "render/render_options.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string_view>
#include <utility>

#include "failure/shown_text.h"
#include "picture/output_file.h"
#include "press/command_line.h"
#include "press/option_rules.h"
#include "press/picture_link.h"
#include "press/version.h"

namespace plant {
namespace {

constexpr const char* kDescription =
    "Draws the plant exactly as one press of the window's start button does, without a window.";

// Shown under the list of options in the help. It describes the whole program, of which this file
// checks only the command line.
constexpr const char* kFooter =
    "Exit status: 0 when it drew, or there was nothing to draw; 1 when the drawing failed or an\n"
    "output could not be written; 2 on bad usage, an answer that is not a number, or a picture that\n"
    "cannot be replayed. Outputs take their places together, all or none, once all are complete.\n"
    "A signal that ends a process (SIGINT, SIGTERM, SIGHUP and the like) stops the drawing,\n"
    "removes its scratch files and leaves every earlier output file untouched (or says that the\n"
    "outputs were already in place), then ends the process by that signal.\n\n"
    "Every PNG carries the recipe of its picture; --replay draws a picture again from it, at any\n"
    "--scale, exactly; so does every animation --animation writes, and the link --link prints. A\n"
    "picture too large to hold in memory (a poster) is drawn and written a band of rows at a time,\n"
    "in under 256 MB. On a terminal, long work shows its progress on standard error.\n\n"
    "Examples:\n"
    "  plant-render --answer 3 --clock 43200.25 --output plant.png\n"
    "  plant-render --replay plant.png --scale 4 --output plant-sharp.png\n"
    "  plant-render --replay plant.png --scale 40 --output poster.png\n"
    "  plant-render --replay plant.png --scale 32 --view 14000,9000,1920x1080 --output blossom.png\n"
    "  plant-render --replay plant.png --link\n"
    "  plant-render --answer 3 --clock 43200.25 --animation growth.gif --loop";

// Every refusal in this file passes through here, so each one names plant-render as its program.
RenderExit Usage(const std::string& message) { return BadUsage("plant-render", message); }

// The command line as CLI11 reads it, before the options' own rules are applied. Every option may
// be given any number of times here, so that a repeated one is said in the program's own words.
struct CommandLine {
  CLI::App app{kDescription, "plant-render"};
  RenderOptions options;
  // Kept as text until BrokenRule has passed. The defaults of size and scale are text too, so
  // ParseSize and ParseScale run whether or not the options were given.
  std::string clock, size = "1024x768", scale = "1", scratch, duration, view;
  // Read apart from options.progress so that asking for both can be refused in BrokenRule before
  // the two are folded into one setting.
  bool progress = false, quiet = false;

  CommandLine() {
    app.footer(kFooter);
    UseSharedOptions(app, "plant-render " + std::string(kVersion));
    // The answer stays text: nothing in this file reads it as a number.
    app.add_option("-a,--answer", options.answer, "The answer to the dialog: how many crowns (default 1)")->option_text("TEXT");
    app.add_option("--clock", clock, "Freeze the clock at SECONDS since midnight")->option_text("SECONDS");
    app.add_option("--size", size, "Canvas size in logical pixels of 15 twips (default 1024x768)")->option_text("WxH");
    app.add_option("--scale", scale,
                   "Device pixels to a logical pixel, pen widths likewise: a number from 0.1 to 64, such as 1.5 "
                   "(default 1)")
        ->option_text("N");
    app.add_option("-o,--output", options.output, "Write the picture to FILE as PNG (- for standard output)")
        ->option_text("FILE");
    app.add_option("--trace", options.trace, "Write every dot to FILE as 12-byte records (about 259 MB a press)")
        ->option_text("FILE");
    app.add_flag("--digest", options.digest, "Print the SHA-256 of the trace");
    app.add_flag("--link", options.link,
                 "Print the link of the picture, which --replay and the page draw again (the page's address first "
                 "where the build knows it)");
    app.add_option("--animation", options.animation,
                   "Write the growth of the picture to FILE as an animated GIF that carries its recipe")
        ->option_text("FILE.gif");
    app.add_option("--duration", duration, "The animation's length, the finished picture's moment included (default 8)")
        ->option_text("SECONDS");
    app.add_flag("--loop", options.growth.loop, "Play the animation again and again instead of once");
    app.add_option("--scratch-dir", scratch, "Keep the scratch files in DIR instead of a private directory")
        ->option_text("DIR");
    app.add_option("--replay", options.replay,
                   "Draw again the picture whose recipe FILE.png carries (- for standard input), or that a LINK "
                   "holds, at its own scale unless --scale says")
        ->option_text("FILE.png|LINK");
    app.add_option("--view", view,
                   "Draw only the rectangle of the picture whose top-left corner is device pixel X,Y and whose "
                   "size is WxH device pixels, at --scale: exactly that part of the whole picture")
        ->option_text("X,Y,WxH");
    app.add_flag("--progress", progress, "Show progress on standard error, even when it is not a terminal");
    app.add_flag("-q,--quiet", quiet, "Show no progress");
  }
  // Counts occurrences, not values, so it is true for an option given with an empty value or given
  // twice. Options with default text, such as --size and --scale, can be told given only by this.
  bool Given(const char* name) const { return app.count(name) > 0; }
};

// Whether --replay names a file that an output could write over: not standard input, nor a link.
bool ReplaysAFile(const RenderOptions& options) {
  return !options.replay.empty() && options.replay != "-" && !LooksLikeLink(options.replay);
}

// The animation in a place another output or the replayed picture takes.
std::optional<RenderExit> SharedDestination(const RenderOptions& options) {
  if (options.animation.empty()) return std::nullopt;
  // An animation to standard output cannot write over the replayed file, so it is left out here;
  // the same text or SameDestination both count as the same place.
  if (ReplaysAFile(options) && options.animation != kStandardOutput &&
      (options.animation == options.replay || SameDestination(options.animation, options.replay))) {
    return Usage("--animation names the picture --replay reads, \"" + ShownSafely(options.replay) +
                 "\": an output never writes over its input");
  }
  // Looping over the two members' addresses lets the message name the option that clashed by
  // comparing the pointer.
  for (const std::string* output : {&options.output, &options.trace}) {
    if (!output->empty() && SameDestination(options.animation, *output)) {
      return Usage(std::string("--animation and ") + (output == &options.output ? "--output" : "--trace") +
                   " name the same file, and one would replace the other");
    }
  }
  // Each pair is a flag and its option name; only a flag that is set can clash with an animation
  // on standard output.
  for (const auto& [printed, name] : {std::pair{options.digest, "--digest"}, {options.link, "--link"}}) {
    if (printed && SameDestination(options.animation, kStandardOutput)) {
      return Usage(std::string(name) + " prints to standard output, where --animation writes too");
    }
  }
  return std::nullopt;
}

// The rules between options: which go together and what they need. Nothing if they hold.
std::optional<RenderExit> BrokenRule(const CommandLine& line) {
  const RenderOptions& options = line.options;
  // An explicit empty value would otherwise read like an absent option and silently make nothing,
  // so --output "" is refused as needing a file name.
  for (const char* name : {"--output", "--trace", "--animation", "--replay", "--scratch-dir"}) {
    if (line.Given(name) && line.app.get_option(name)->as<std::string>().empty()) {
      return Usage(std::string(name) + (name == std::string("--scratch-dir") ? " needs a directory" : " needs a file name"));
    }
  }
  // Only a name that was given is checked, and the check looks at the name alone, before anything
  // is opened.
  if (!options.output.empty() && NamesAnotherFormat(options.output, ".png")) {
    return Usage("--output writes PNG only: \"" + ShownSafely(options.output) +
                 "\" names another format; give a name that ends in .png");
  }
  if (!options.animation.empty() && NamesAnotherFormat(options.animation, ".gif")) {
    return Usage("--animation writes GIF only: \"" + ShownSafely(options.animation) +
                 "\" names another format; give a name that ends in .gif");
  }
  // A view is a still rectangle written as PNG, so it needs --output and, on the next rule,
  // excludes --animation.
  if (line.Given("--view") && options.output.empty()) return Usage("--view draws a rectangle of the picture: say --output too");
  if (line.Given("--view") && !options.animation.empty()) {
    return Usage("--view draws a still rectangle of the picture: --animation does not go with it");
  }
  // --loop is a flag bound to options.growth.loop, so Given is what tells that it was said.
  if (options.animation.empty() && (line.Given("--duration") || line.Given("--loop"))) {
    return Usage("--duration and --loop shape an animation: say --animation too");
  }
  // The animation's clashes are checked first, so when several outputs collide, the message about
  // the animation is the one shown.
  if (std::optional<RenderExit> shared = SharedDestination(options)) return shared;
  for (const std::string* output : {&options.output, &options.trace}) {
    // Standard input is read whole before anything is written: only a named picture is at risk.
    if (ReplaysAFile(options) && !output->empty() && *output != kStandardOutput &&
        (*output == options.replay || SameDestination(*output, options.replay))) {
      return Usage(std::string(output == &options.output ? "--output" : "--trace") + " names the picture --replay reads, \"" +
                   ShownSafely(options.replay) + "\": an output never writes over its input");
    }
  }
  // Two outputs on one path would both write there, as with --output plant.png --trace plant.png.
  if (!options.output.empty() && !options.trace.empty() && SameDestination(options.output, options.trace)) {
    return Usage("--output and --trace name the same file, and one would replace the other");
  }
  // A printed digest or link and an output on standard output would share one stream, so either
  // pairing is refused.
  for (const auto& [printed, name] : {std::pair{options.digest, "--digest"}, {options.link, "--link"}}) {
    for (const std::string* output : {&options.output, &options.trace}) {
      if (printed && !output->empty() && SameDestination(*output, kStandardOutput)) {
        return Usage(std::string(name) + " prints to standard output, where " +
                     (output == &options.output ? "--output" : "--trace") + " writes too");
      }
    }
  }
  if (line.progress && line.quiet) return Usage("--progress and --quiet ask for opposite things");
  // Given is asked, not the values, because --answer and --size have defaults that a value check
  // could not tell from a choice.
  if (!options.replay.empty() && (line.Given("--answer") || line.Given("--clock") || line.Given("--size"))) {
    return Usage("--replay draws what its recipe says: --answer, --clock and --size do not go with it");
  }
  // With none of the five things to make, the run would draw for nothing, so it is bad usage
  // rather than success.
  if (options.output.empty() && options.trace.empty() && !options.digest && options.animation.empty() && !options.link) {
    return Usage("say what to make: --output, --trace, --digest, --animation or --link");
  }
  return std::nullopt;
}

}  // namespace

std::variant<RenderOptions, RenderExit> ParseRenderOptions(int argc, const char* const argv[]) {
  CommandLine line;
  // Help, version and lines CLI11 cannot read end the run here, before any rule is checked.
  if (std::optional<RenderExit> done = ReadCommandLine(line.app, argc, argv)) return *done;
  if (std::optional<RenderExit> broken = BrokenRule(line)) return *broken;

  RenderOptions options = line.options;
  // At most one of these two is true, since BrokenRule refused --progress with --quiet.
  if (line.progress) options.progress = RenderOptions::Progress::kAlways;
  if (line.quiet) options.progress = RenderOptions::Progress::kNever;
  // --scale has the default text "1", so only Given says whether it was said; a replay keeps its
  // recipe's scale otherwise.
  options.scaleGiven = line.Given("--scale");
  // Parsed even when absent, from the default "1", and before the size and the view, which are
  // both read with it.
  const Checked<double> scale = ParseScale(line.scale);
  if (!scale.value) return Usage(scale.refusal);
  // A refused scale has already returned, so the scale's value here is always present.
  const Checked<CanvasSize> canvas = ParseSize(line.size, *scale.value);
  if (!canvas.value) return Usage(canvas.refusal);
  options.canvas = *canvas.value;
  // Without --clock the options keep no clock at all (nullopt), which differs from any time given.
  if (line.Given("--clock")) {
    const Checked<float> seconds = ParseClock(line.clock);
    if (!seconds.value) return Usage(seconds.refusal);
    options.clock = seconds.value;
  }
  // The value cannot be empty here: BrokenRule refused an empty --scratch-dir.
  if (line.Given("--scratch-dir")) options.scratchDirectory = line.scratch;
  if (line.Given("--view")) {
    // The view's corner and size are read in device pixels at the scale parsed above.
    const Checked<View> view = ParseView(line.view, *scale.value);
    if (!view.value) return Usage(view.refusal);
    options.view = view.value;
  }
  if (line.Given("--duration")) {
    // From one second to ten minutes.
    const SecondsRead read = ParseSeconds(line.duration, "--duration", 1, 600);
    if (!read.seconds) return Usage(read.refusal);
    // Only an animation uses this; BrokenRule already required --animation whenever --duration was
    // given.
    options.growth.seconds = *read.seconds;
  }
  return options;
}

}  // namespace plant
