#include "app/running_drawings.h"

#include <cstdlib>

namespace {

thread_local bool onDrawingThread = false;

}  // namespace

RunningDrawings& RunningDrawings::Get() {
  static RunningDrawings* const running = [] {
    auto* created = new RunningDrawings;  // never destroyed: exit needs it to the end
    std::atexit([] { Get().StopAllAndWait(); });
    return created;
  }();
  return *running;
}

void RunningDrawings::OnDrawingThread() { onDrawingThread = true; }

void RunningDrawings::Add(const void* drawing, plant::StopSource stop) {
  std::lock_guard lock(mutex_);
  if (exiting_) stop.request_stop();
  drawings_.push_back({drawing, std::move(stop)});
}

void RunningDrawings::Remove(const void* drawing) {
  std::lock_guard lock(mutex_);
  std::erase_if(drawings_, [&](const Entry& entry) { return entry.drawing == drawing; });
  ended_.notify_all();
}

bool RunningDrawings::MaySayFinished(const void* drawing) {
  {
    std::lock_guard lock(mutex_);
    if (!exiting_) return true;
  }
  Remove(drawing);
  return false;
}

void RunningDrawings::StopAllAndWait() {
  std::unique_lock lock(mutex_);
  exiting_ = true;
  for (Entry& entry : drawings_) entry.stop.request_stop();
  if (onDrawingThread) return;  // it would wait for itself
  // A drawing stops at its next checkpoint, within milliseconds; the bound only keeps exit from
  // hanging should the drawing thread be held up by whatever called exit.
  ended_.wait_for(lock, std::chrono::seconds(5), [this] { return drawings_.empty(); });
}
