#pragma once

#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include "app/drawing_thread.h"
#include "app/kept_picture.h"
#include "canvas/raster_canvas.h"
#include "press/drawing.h"

// The program's one window: a white client area that shows the picture, and the start button.
// The dialog and its validation run here, on the GUI thread; the drawing runs on a drawing thread
// beside the window, so the window repaints the growing picture and can be closed at any moment.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::optional<float> frozenClock;  // seconds since midnight; the live clock if unset
    std::optional<double> pace;        // seconds a press is shown growing over; at full speed if unset
  };

  explicit Form1(Options options = {}, QWidget* parent = nullptr);
  ~Form1() override;

  QPushButton* Command1;

  bool drawing() const { return drawingThread_->running(); }
  // Escape's work as well: stops a running drawing at its next checkpoint and waits until its
  // scratch files are gone; what it drew stays, and the recipe keeps the press as far as it got.
  void StopDrawing();
  // The picture as the window shows it, at device resolution.
  const QImage& picture() const { return picture_; }
  // Every press since the window opened, as a saved picture carries it.
  const plant::Recipe& recipe() const { return drawing_->recipe(); }

  // The keys' work: Ctrl+S, Ctrl+C and Ctrl+L.
  void SavePicture();
  void CopyPicture();
  // The picture's link, after the page's address where the build knows it, to the clipboard as
  // text: the same link plant-render --link gives, which the page and --replay draw again.
  void CopyLink();

 signals:
  void drawingFinished(int result);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void Command1_Click();
  void StartDrawing(double IterationCount);
  void FinishDrawing(plant::PressOutcome outcome);
  void ShowNewestFrame();
  void ShowPixels(const plant::RasterCanvas::Pixel* pixels);
  void EndWithoutWindow();

  Options options_;
  std::unique_ptr<plant::RasterCanvas> canvas_;
  std::unique_ptr<plant::Drawing> drawing_;  // the picture's presses and generator, drawn by drawingThread_
  std::unique_ptr<DrawingThread> drawingThread_;
  std::unique_ptr<KeptPicture> kept_;
  // On a screen too small for the client area the button needs, the picture and the button are
  // shown shifted up and left by this much, so that the button can still be pressed.
  QPoint viewOffset_;
  QImage picture_;
  QTimer repaintTimer_;
};
