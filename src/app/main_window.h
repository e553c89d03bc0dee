#pragma once

#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/drawing_thread.h"
#include "app/kept_picture.h"
#include "app/view_redraw.h"
#include "app/zoom_view.h"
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

  // What the drawing area shows of the picture: at home, the whole picture as it always was.
  const ZoomView& zoomView() const { return zoom_; }
  // Whether the view shown is drawn sharp from the recipe rather than magnified from the pixels at
  // hand (at home, always); while a press draws, the picture as it was before it, what the press
  // has added since shown magnified over it.
  bool viewSharp() const;

  // The keys' work: Ctrl+S, Ctrl+C and Ctrl+L.
  void SavePicture();
  void CopyPicture();
  // The picture's link, after the page's address where the build knows it, to the clipboard as
  // text: the same link plant-render --link gives, which the page and --replay draw again.
  void CopyLink();

 signals:
  void drawingFinished(int result);
  // A redraw of the zoomed view has ended, sharp or said why not; not one a newer gesture stopped.
  void viewRedrawEnded();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
  // Zoom and move: the wheel and a touchpad's scroll and pinch, dragging, and the keys + = - 0.
  bool event(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Command1_Click();
  void StartDrawing(double IterationCount);
  void FinishDrawing(plant::PressOutcome outcome);
  void ShowNewestFrame();
  void ShowPixels(const plant::RasterCanvas::Pixel* pixels);
  void EndWithoutWindow();
  // The zoom's work: the pointer in device pixels of the drawing area (its middle when the pointer
  // is elsewhere), a view that moved shown at once from the pixels at hand, and drawn sharp once
  // the gesture has rested.
  QPointF DevicePoint(QPointF logical) const;
  QPointF PointerOrMiddle() const;
  void ZoomBy(double factor, QPointF logical);
  void ViewMoved();
  void SharpenView();
  void ViewRedrawn(ViewRedraw::Drawn drawn, std::uint64_t generation);
  void PictureChanged();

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

  ZoomView zoom_{1, 1, 1};  // of the canvas, once it is made
  ViewRedraw viewRedraw_;
  QTimer restTimer_;  // a gesture has rested when it fires
  bool redrawAgain_ = false;  // the view rested while a superseded redraw was ending: drawn next
  // Bumped whenever a press ends: a sharp view of an older picture is no longer shown, nor kept
  // when it comes.
  std::uint64_t pictureGeneration_ = 0;
  std::shared_ptr<const plant::Drawing> redrawnDrawing_;  // a copy of drawing_ as it is, for redraws
  std::optional<QImage> beforePress_;  // the picture as it was when the running press began
  struct SharpView {
    plant::View view;
    QImage image;  // RGB32
    std::uint64_t generation;
  };
  std::optional<SharpView> sharp_;
  QString saidWhyNotSharp_;  // said once, not at every gesture
  std::optional<QPointF> dragFrom_;
};
