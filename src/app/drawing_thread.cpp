/*
 * Runs one press at a time on a thread of its own, either paced or at full speed, after
 * registering it with the process-wide RunningDrawings. Whatever is thrown becomes a failed
 * outcome. The thread reports through `finished` and deregisters only when RunningDrawings allows
 * it.
 */
#include "app/drawing_thread.h"

#include <exception>
#include <new>
#include <system_error>

#include "app/paced_press.h"
#include "app/running_drawings.h"
#include "failure/thrown_failure.h"

void DrawingThread::Start(double IterationCount, std::optional<float> frozenClock, Finished finished) {
  RunningDrawings& running = RunningDrawings::Get();
  // A fresh stop source for each drawing, so a stop asked of an earlier drawing does not carry
  // over to this one.
  stop_ = std::stop_source();
  running.Add(this, stop_);
  try {
    // Pace is copied here, so a later SetPace changes only the next press.
    thread_ = std::jthread([this, &running, IterationCount, frozenClock, finished, stop = stop_.get_token(), pace = pace_] {
      RunningDrawings::OnDrawingThread();
      plant::PressSettings settings;
      settings.frozenClock = frozenClock;
      settings.stop = stop;
      plant::LiveCanvas live(canvas_, frames_);
      // Starts as failed, so a press that throws leaves a failed outcome with only its failure
      // filled in.
      plant::PressOutcome outcome{plant::PressResult::kFailed, std::nullopt};
      try {
        outcome = pace ? PressAtPace(canvas_, drawing_, frames_, IterationCount, settings, *pace)
                       : drawing_.Press(live, IterationCount, settings);
      } catch (...) {  // no failure of the drawing's own: it has stopped, and its files are gone
        outcome.failure = plant::FailureOfThrown(std::current_exception(), plant::Action::kDraw);
      }
      if (!running.MaySayFinished(this)) return;
      finished(outcome);
      running.Remove(this);
    });
  } catch (const std::system_error& failure) {  // no thread to be had
    // No thread could be made: the registration above is undone, and `finished` runs on the
    // calling thread with the system's error code.
    running.Remove(this);
    finished({plant::PressResult::kFailed, plant::SystemFailure(plant::Action::kStartDrawing, {}, failure.code().value())});
  }
}

void DrawingThread::Stop() {
  if (!thread_.joinable()) return;
  stop_.request_stop();
  thread_.join();
}

void DrawingThread::Join() {
  if (thread_.joinable()) thread_.join();
}
