#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "numeric/stop_request.h"

// The drawings under way beside the window: its presses and its zoomed view's redraws. Qt calls
// exit() when its display connection breaks, on whatever thread noticed it, while one may be
// running: exit then asks every drawing to stop and waits until its scratch files are gone, so that
// the process leaves nothing behind however it ends. A drawing is known by its owner's address.
class RunningDrawings {
 public:
  static RunningDrawings& Get();

  void Add(const void* drawing, plant::StopSource stop);
  void Remove(const void* drawing);
  // Whether a drawing that has ended may still say so: not once the process is exiting, when what
  // it would tell is being taken down. A drawing that may not is forgotten at once.
  bool MaySayFinished(const void* drawing);
  // Called first on every drawing's thread: exit called there must not wait for itself.
  static void OnDrawingThread();

 private:
  struct Entry {
    const void* drawing;
    plant::StopSource stop;
  };

  void StopAllAndWait();

  std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<Entry> drawings_;
  bool exiting_ = false;
};
