#include "render/render_options.h"

#include <QCommandLineParser>

#include "press/option_rules.h"

namespace plant {
namespace {

RenderExit Usage(const QString& message) {
  return {kExitUsage, "plant-render: " + message + "\nTry 'plant-render --help'.\n"};
}

}  // namespace

std::variant<RenderOptions, RenderExit> ParseRenderOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Draws the plant exactly as one press of the window's start button does, without a window.\n\n"
      "Exit status: 0 when it drew, or there was nothing to draw; 1 when the drawing failed;\n"
      "2 on bad usage or an answer that is not a number. SIGINT or SIGTERM stops the drawing,\n"
      "removes its scratch files and ends the process by that signal.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption answer("answer", "The answer to the dialog: how many crowns (default 1).", "TEXT", "1");
  const QCommandLineOption clock("clock", "Freeze the clock at SECONDS since midnight.", "SECONDS");
  const QCommandLineOption size("size", "Canvas size in logical pixels of 15 twips (default 1024x768).", "WxH", "1024x768");
  const QCommandLineOption scale("scale", "Draw N device pixels to a logical pixel, pen widths likewise (1 to 8, default 1).", "N", "1");
  const QCommandLineOption output("output", "Write the picture to FILE as PNG.", "FILE");
  const QCommandLineOption trace("trace", "Write every dot to FILE as 12-byte records.", "FILE");
  const QCommandLineOption digest("digest", "Print the SHA-256 of the trace.");
  const QCommandLineOption scratch("scratch-dir", "Keep the scratch files in DIR instead of a private directory.", "DIR");
  parser.addOptions({answer, clock, size, scale, output, trace, digest, scratch});

  if (!parser.parse(arguments)) return Usage(parser.errorText());
  if (parser.isSet("help")) return RenderExit{kExitDrawn, parser.helpText()};
  if (parser.isSet("version")) return RenderExit{kExitDrawn, QString("plant-render %1\n").arg(PLANT_VERSION)};
  if (!parser.positionalArguments().isEmpty()) return Usage("unexpected argument " + parser.positionalArguments().first());

  RenderOptions options;
  options.answer = parser.value(answer).toStdString();
  const Checked<int> scaleValue = ParseScale(parser.value(scale).toStdString());
  if (!scaleValue.value) return Usage(QString::fromStdString(scaleValue.refusal));
  const Checked<CanvasSize> canvas = ParseSize(parser.value(size).toStdString(), *scaleValue.value);
  if (!canvas.value) return Usage(QString::fromStdString(canvas.refusal));
  options.width = canvas.value->width;
  options.height = canvas.value->height;
  options.scale = canvas.value->scale;
  if (parser.isSet(clock)) {
    const Checked<float> seconds = ParseClock(parser.value(clock).toStdString());
    if (!seconds.value) return Usage(QString::fromStdString(seconds.refusal));
    options.clock = seconds.value;
  }
  options.output = parser.value(output);
  options.trace = parser.value(trace);
  options.digest = parser.isSet(digest);
  if (parser.isSet(scratch)) options.scratchDirectory = parser.value(scratch).toStdString();
  if (options.output.isEmpty() && options.trace.isEmpty() && !options.digest) {
    return Usage("say what to make: --output, --trace or --digest");
  }
  return options;
}

}  // namespace plant
