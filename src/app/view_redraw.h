#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "canvas/view.h"
#include "failure/failure.h"
#include "numeric/stop_request.h"
#include "press/drawing.h"

// Draws one view of the picture again, sharp, from its recipe, on a thread of its own, while the
// window shows the pixels it already has magnified. A newer view supersedes it: it stops at its
// next checkpoint and says it was stopped. Its scratch files are private, as a press's are, and
// gone when it says it has ended.
class ViewRedraw {
 public:
  struct Drawn {
    plant::View view;
    QImage image;  // the view's pixels, as RGB32, when it was drawn whole
    std::optional<plant::Failure> failure;  // why it could not be drawn, the recipe lost for one
    bool stopped = false;
    std::uint64_t ticket = 0;  // which Start it answers
  };
  // Called on the redraw's thread once it has ended, however it ended (on the calling thread if no
  // thread could be started for it); not called when the process exits under it.
  using Finished = std::function<void(Drawn)>;

  ViewRedraw() = default;
  ViewRedraw(const ViewRedraw&) = delete;
  ViewRedraw& operator=(const ViewRedraw&) = delete;
  ~ViewRedraw() { Stop(); }

  // Draws `view` of `drawing`, a copy the window's presses do not touch; its Drawn carries ticket().
  void Start(std::shared_ptr<const plant::Drawing> drawing, const plant::View& view, Finished finished);
  // Asks the running redraw to stop, without waiting for it.
  void Supersede() { stop_.request_stop(); }
  // Asks it to stop and waits; its scratch files are gone when this returns.
  void Stop();
  // Waits for a redraw that has said it ended.
  void Join();
  bool running() const { return thread_.joinable(); }
  bool superseded() const { return stop_.stop_requested(); }
  // The newest Start's: a Drawn of an older one was joined by Stop already and means nothing now.
  std::uint64_t ticket() const { return ticket_; }
  // The view being drawn, while one is.
  const plant::View& view() const { return view_; }

  // Draws `view` of `drawing` on the calling thread: what the redraw's thread does.
  static Drawn Draw(const plant::Drawing& drawing, const plant::View& view, plant::StopToken stop);
  // Why a zoomed view shows magnified dots rather than sharp ones, in the window's words.
  static QString WhyNotSharp(const plant::Failure& failure);

 private:
  plant::View view_;
  std::uint64_t ticket_ = 0;
  plant::StopSource stop_;
  std::jthread thread_;
};
