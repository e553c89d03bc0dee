// plant-render: draws what one press of the start button draws, without a window, into a PNG,
// a trace of every dot, or the trace's SHA-256; or draws a saved picture again from its recipe.

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "failure/failure_words.h"
#include "press/stop_on_signals.h"
#include "render/render.h"
#include "render/render_options.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "plant-render: %s\n", message.c_str());
  return plant::kExitFailure;
}

// Standard output carries the digest and --help: a failure to write it, or to close it, is a
// failure of the run.
int CheckStandardOutput(int status) {
  if (std::ferror(stdout) || std::fclose(stdout) != 0) {
    Fail(plant::InEnglish(plant::SystemFailure(plant::Action::kWriteStandardOutput, {}, errno)));
    return status == plant::kExitDrawn ? plant::kExitFailure : status;
  }
  return status;
}

// Advice the command line can follow: a replay keeps its picture's size, and only --scale changes.
// Only pixels take memory by the size and scale; a trace or a digest has no advice to follow.
std::string NoMemoryWords(const plant::RenderOptions& options) {
  if (options.output.empty() && options.animation.empty()) return "not enough memory for this drawing";
  if (options.replay.empty()) return "not enough memory for this drawing (a smaller --size or --scale needs less)";
  if (options.scaleGiven && options.canvas.scale == plant::kLeastScale) {
    return "not enough memory to draw this picture again, even at --scale 0.1";
  }
  const std::string scale = options.scaleGiven ? "--scale " + plant::ScaleText(options.canvas.scale) : "its scale";
  return "not enough memory to draw this picture again at " + scale + " (it keeps its size; a smaller --scale needs less)";
}

}  // namespace

int main(int argc, char* argv[]) {
  std::optional<plant::StopOnSignals> signals;
  try {
    signals.emplace();  // first, so that every later thread has the signals blocked
  } catch (const std::exception& failure) {
    return Fail(failure.what());
  }
  signals->InterruptThisThreadOnSignal();  // this thread reads and writes every file and pipe
  const auto parsed = plant::ParseRenderOptions(argc, argv);
  if (const auto* done = std::get_if<plant::RenderExit>(&parsed)) {
    std::fputs(done->text.c_str(), done->status == plant::kExitDrawn ? stdout : stderr);
    return CheckStandardOutput(done->status);
  }
  int status = plant::kExitFailure;
  bool outputsWritten = false;
  const auto& options = std::get<plant::RenderOptions>(parsed);
  try {
    status = plant::Render(options, *signals, outputsWritten);
  } catch (const std::bad_alloc&) {
    if (signals->received() == 0) status = Fail(NoMemoryWords(options));
  } catch (const std::exception& failure) {  // an output that cannot be written, or a fault
    // A call interrupted by a signal's stop fails too: the signal, not the failure, is what happened.
    if (signals->received() == 0) status = Fail(failure.what());
  }
  if (signals->received() != 0) {
    std::fprintf(stderr, outputsWritten ? "plant-render: stopped by a signal once every output was written\n"
                                        : "plant-render: stopped by a signal; the scratch files are removed and no output is written\n");
    signals->RaiseReceived();
  }
  return CheckStandardOutput(status);
}
