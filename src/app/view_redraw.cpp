/*
 * Draw replays the drawing's recipe onto a fresh raster canvas at the given view and copies its
 * colours into an RGB32 image; Start runs Draw on a thread of its own and hands the result to
 * `finished`. Each Start bumps the ticket and takes a new stop source, so a caller can tell an
 * older redraw's answer from the newest. Each redraw is registered with RunningDrawings for its
 * whole run, so that an exit can stop it and wait.
 */
#include "app/view_redraw.h"

#include <exception>
#include <system_error>
#include <utility>

#include "app/running_drawings.h"
#include "canvas/raster_canvas.h"
#include "failure/framed_failure.h"
#include "failure/thrown_failure.h"

ViewRedraw::Drawn ViewRedraw::Draw(const plant::Drawing& drawing, const plant::View& view, plant::StopToken stop) {
  Drawn drawn{view, {}, std::nullopt, false};
  try {
    const plant::CanvasSize& size = drawing.recipe().canvas;
    plant::RasterCanvas canvas(size.width, size.height, view);
    plant::PressSettings settings;
    settings.stop = stop;
    const plant::ReplayOutcome outcome = drawing.DrawAgain(canvas, settings);
    // The stop is checked after the replay, so a redraw that was asked to stop reports only that
    // it stopped, whether the replay succeeded or failed.
    drawn.stopped = stop.stop_requested();
    if (drawn.stopped) return drawn;  // whatever it says, it was cut short
    if (outcome.failure) {
      drawn.failure = outcome.failure;
      return drawn;
    }
    // Copied row by row through scanLine, each canvas colour packed as an opaque qRgb.
    drawn.image = QImage(canvas.width(), canvas.height(), QImage::Format_RGB32);
    for (int row = 0; row < canvas.height(); ++row) {
      auto* line = reinterpret_cast<QRgb*>(drawn.image.scanLine(row));
      for (int column = 0; column < canvas.width(); ++column) {
        const plant::Rgb colour = canvas.colour(column, row);
        line[column] = qRgb(colour.red, colour.green, colour.blue);
      }
    }
  } catch (...) {  // memory, or a view the canvas refuses: said, never thrown at the window
    drawn.failure = plant::FailureOfThrown(std::current_exception(), plant::Action::kDraw);
  }
  return drawn;
}

void ViewRedraw::Start(std::shared_ptr<const plant::Drawing> drawing, const plant::View& view, Finished finished) {
  RunningDrawings& running = RunningDrawings::Get();
  view_ = view;
  ++ticket_;
  // A new stop source, so that a Supersede of the previous redraw does not stop this one.
  stop_ = plant::StopSource();
  // Registered before the thread exists, so an exit while it starts still reaches it.
  running.Add(this, stop_);
  try {
    thread_ = std::jthread([this, &running, drawing = std::move(drawing), view, finished, stop = stop_.get_token(), ticket = ticket_] {
      RunningDrawings::OnDrawingThread();
      Drawn drawn = Draw(*drawing, view, stop);
      drawn.ticket = ticket;
      // During an exit MaySayFinished forgets this redraw and returns false, so `finished` is not
      // called while the process is taken down.
      if (!running.MaySayFinished(this)) return;
      finished(std::move(drawn));
      // Removed only after `finished` has returned, so an exit waiting for running drawings also
      // waits for the callback.
      running.Remove(this);
    });
  } catch (const std::system_error& failure) {  // no thread to be had
    running.Remove(this);
    // With no thread to be had, `finished` is called here on the calling thread, with the system's
    // error code and the newest ticket.
    finished({view, {}, plant::SystemFailure(plant::Action::kStartDrawing, {}, failure.code().value()), false, ticket_});
  }
}

void ViewRedraw::Stop() {
  if (!thread_.joinable()) return;
  stop_.request_stop();
  thread_.join();
}

void ViewRedraw::Join() {
  if (thread_.joinable()) thread_.join();
}

QString ViewRedraw::WhyNotSharp(const plant::Failure& failure) {
  return QString::fromStdString(plant::FramedInRussian(plant::Interrupted::kZoom, failure));
}
