#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <thread>

#include "canvas/live_canvas.h"
#include "canvas/raster_canvas.h"
#include "press/drawing.h"

// Draws presses on a thread of its own, onto the window's canvas, and hands the growing picture
// over in frames: the window asks for the newest frame whenever it wants to repaint, and never
// touches the canvas while a drawing runs. A stop takes effect at the drawing's next checkpoint.
class DrawingThread {
 public:
  // Called on the drawing thread when a drawing has ended, however it ended (on the calling thread
  // if no thread could be started for it); not called when the process exits under a drawing, which
  // then stops and removes its scratch files before the process ends.
  // The shared drawing keeps the press in its recipe, or loses the recipe when something that is no
  // failure of the drawing's own (memory, a fault of the program) ended it: the outcome then carries
  // that failure, as it does Action::kStartDrawing when no thread could be started for it.
  using Finished = std::function<void(plant::PressOutcome)>;

  DrawingThread(plant::RasterCanvas& canvas, plant::Drawing& drawing) : canvas_(canvas), drawing_(drawing) {}
  ~DrawingThread() { Stop(); }

  void Start(double IterationCount, std::optional<float> frozenClock, Finished finished);
  // Draws each press after this at a pace a person can follow, over `seconds` (none: at full speed).
  void SetPace(std::optional<double> seconds) { pace_ = seconds; }
  // Asks the drawing to stop and waits for it; the scratch files are gone when this returns.
  void Stop();
  // Waits for a drawing that has said it finished.
  void Join();
  bool running() const { return thread_.joinable(); }

  // Asks for a frame and gives the newest one, if one came since the last call.
  template <class Use>
  bool TakeNewestFrame(Use&& use) {
    frames_.Request();
    return frames_.TakeFresh(std::forward<Use>(use));
  }

 private:
  plant::RasterCanvas& canvas_;
  plant::Drawing& drawing_;  // used by the drawing thread alone while it runs
  plant::FrameExchange frames_;
  std::optional<double> pace_;
  std::stop_source stop_;  // the running drawing's
  std::jthread thread_;
};
