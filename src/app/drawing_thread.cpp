#include "app/drawing_thread.h"

void DrawingThread::Start(double IterationCount, std::optional<float> frozenClock, Finished finished) {
  thread_ = std::jthread([this, IterationCount, frozenClock, finished = std::move(finished)](std::stop_token stop) {
    plant::PressContext context{generator_};
    if (frozenClock) context.clock = plant::Clock::Frozen(*frozenClock);
    context.stop = stop;
    plant::LiveCanvas live(canvas_, frames_);
    finished(plant::DrawPlant(live, IterationCount, context));
  });
}

void DrawingThread::Stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
}

void DrawingThread::Join() {
  if (thread_.joinable()) thread_.join();
}
