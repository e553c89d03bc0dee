#include "app/drawing_thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include "app/paced_press.h"
#include "failure/thrown_failure.h"

namespace {

thread_local bool onDrawingThread = false;

// The drawings under way. Qt calls exit() when its display connection breaks, on whatever thread
// noticed it, while a drawing may be running: exit then asks every drawing to stop and waits until
// its scratch files are gone, so that the process leaves nothing behind however it ends.
class RunningDrawings {
 public:
  static RunningDrawings& Get() {
    static RunningDrawings* const running = [] {
      auto* created = new RunningDrawings;  // never destroyed: exit needs it to the end
      std::atexit([] { Get().StopAllAndWait(); });
      return created;
    }();
    return *running;
  }

  void Add(const DrawingThread* drawing, std::stop_source stop) {
    std::lock_guard lock(mutex_);
    if (exiting_) stop.request_stop();
    drawings_.push_back({drawing, std::move(stop)});
  }

  void Remove(const DrawingThread* drawing) {
    std::lock_guard lock(mutex_);
    std::erase_if(drawings_, [&](const Entry& entry) { return entry.drawing == drawing; });
    ended_.notify_all();
  }

  // Whether a drawing that has ended may still say so: not once the process is exiting, when what
  // it would tell is being taken down. A drawing that may not is forgotten at once.
  bool MaySayFinished(const DrawingThread* drawing) {
    {
      std::lock_guard lock(mutex_);
      if (!exiting_) return true;
    }
    Remove(drawing);
    return false;
  }

 private:
  struct Entry {
    const DrawingThread* drawing;
    std::stop_source stop;
  };

  void StopAllAndWait() {
    std::unique_lock lock(mutex_);
    exiting_ = true;
    for (Entry& entry : drawings_) entry.stop.request_stop();
    if (onDrawingThread) return;  // it would wait for itself
    // A drawing stops at its next checkpoint, within milliseconds; the bound only keeps exit from
    // hanging should the drawing thread be held up by whatever called exit.
    ended_.wait_for(lock, std::chrono::seconds(5), [this] { return drawings_.empty(); });
  }

  std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<Entry> drawings_;
  bool exiting_ = false;
};

}  // namespace

void DrawingThread::Start(double IterationCount, std::optional<float> frozenClock, Finished finished) {
  RunningDrawings& running = RunningDrawings::Get();
  stop_ = std::stop_source();
  running.Add(this, stop_);
  try {
    thread_ = std::jthread([this, &running, IterationCount, frozenClock, finished, stop = stop_.get_token(), pace = pace_] {
      onDrawingThread = true;
      plant::PressSettings settings;
      settings.frozenClock = frozenClock;
      settings.stop = stop;
      plant::LiveCanvas live(canvas_, frames_);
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
