#include "app/main_window.h"

#include <QCloseEvent>
#include <QIcon>
#include <QShortcut>
#include <QClipboard>
#include <QToolTip>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <xcb/xcb.h>

#include "app/answer_dialog.h"
#include "failure/failure_words.h"
#include "failure/framed_failure.h"
#include "press/page_address.h"
#include "press/version.h"

#include <algorithm>
#include <cmath>
#include <optional>

// The window's icon is compiled into its static library, whose resources must be called in by name.
static void LoadResources() { Q_INIT_RESOURCE(plant); }

namespace {

constexpr int kTwipsPerPixel = 15;
// Enough client area for the button (its far corner at 11655 x 7935 twips) and the stem's foot.
constexpr int kMinimumClientWidth = 800;
constexpr int kMinimumClientHeight = 560;
const QRect kButton(10920 / kTwipsPerPixel, 7440 / kTwipsPerPixel, 735 / kTwipsPerPixel, 495 / kTwipsPerPixel);

}  // namespace

Form1::Form1(Options options, QWidget* parent) : QWidget(parent), options_(options) {
  setWindowTitle("Form1");
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, Qt::white);
  setPalette(background);
  LoadResources();
  setWindowIcon(QIcon(":/plant-64.png"));
  // Never more than the screen offers, leaving room for the window's frame: on a small screen the
  // window shows what it can, shifted so that the button stays in reach (see resizeEvent).
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize available = screen ? screen->availableGeometry().size() : QSize(kMinimumClientWidth, kMinimumClientHeight);
  setMinimumSize(std::min(kMinimumClientWidth, available.width() * 4 / 5),
                 std::min(kMinimumClientHeight, available.height() * 4 / 5));
  resize(std::min(kMinimumClientWidth, available.width()), std::min(kMinimumClientHeight, available.height()));

  Command1 = new QPushButton(QString::fromUtf8("СТАРТ"), this);
  Command1->setObjectName("Command1");
  Command1->setGeometry(kButton);
  Command1->setToolTip(QString::fromUtf8("Ctrl+S — сохранить рисунок\nCtrl+C — скопировать рисунок\n"
                                         "Ctrl+L — скопировать ссылку на рисунок\nEsc — остановить рисование\n"
                                         "+ и − (или Ctrl+колесо) — крупнее и мельче, 0 — весь рисунок"));
  Command1->setCursor(Qt::ArrowCursor);  // stays an arrow while the canvas shows the busy one
  QPalette white = Command1->palette();
  white.setColor(QPalette::Button, Qt::white);
  Command1->setPalette(white);
  connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);

  // The canvas covers the largest client area the screen allows, so enlarging the window later
  // shows what was drawn there; it is drawn at the screen's device resolution.
  const QSize area = available;
  // The screen's own ratio, 1.25 or 1.5 too, so that a canvas pixel is a device pixel; one the
  // canvas cannot take is brought into its range.
  const double scale = plant::ScaleForRatio(screen ? screen->devicePixelRatio() : 1.0);
  const plant::CanvasSize size{std::max(area.width(), kMinimumClientWidth), std::max(area.height(), kMinimumClientHeight), scale};
  canvas_ = std::make_unique<plant::RasterCanvas>(size.width, size.height, size.scale);
  picture_ = QImage(canvas_->width(), canvas_->height(), QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (const plant::Rgb colour : plant::RasterCanvas::kPixelColours) {
    colours.append(qRgb(colour.red, colour.green, colour.blue));
  }
  picture_.setColorTable(colours);
  picture_.fill(plant::RasterCanvas::kWhite);
  picture_.setDevicePixelRatio(scale);
  drawing_ = std::make_unique<plant::Drawing>("plant " + std::string(plant::kVersion), size);
  drawingThread_ = std::make_unique<DrawingThread>(*canvas_, *drawing_);
  drawingThread_->SetPace(options_.pace);
  kept_ = std::make_unique<KeptPicture>(*canvas_, *drawing_);

  connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, &Form1::SavePicture);
  connect(new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, this, &Form1::CopyPicture);
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this), &QShortcut::activated, this, &Form1::CopyLink);
  connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &Form1::StopDrawing);

  repaintTimer_.setInterval(50);
  connect(&repaintTimer_, &QTimer::timeout, this, &Form1::ShowNewestFrame);

  zoom_ = ZoomView(size.width, size.height, scale);
  // Short enough that the sharp view, a few milliseconds' drawing, follows within a tenth of a
  // second; long enough to outlast the gap between a touchpad's events.
  restTimer_.setSingleShot(true);
  restTimer_.setInterval(40);
  connect(&restTimer_, &QTimer::timeout, this, &Form1::SharpenView);
}

Form1::~Form1() {
  viewRedraw_.Stop();
  drawingThread_->Stop();
}

void Form1::Command1_Click() {
  // A press while a drawing runs is ignored; the button stays enabled.
  if (drawing()) return;
  QString typed;
  plant::PressAsked asked;
  for (;;) {
    const std::optional<QString> answer = AskForAnswer(this, typed);
    asked = plant::AskedBy(answer ? answer->toStdString() : std::string());
    if (asked.endsAs != plant::PressResult::kNotANumber) break;
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(plant::NotANumberInRussian()));
    typed = *answer;
  }
  if (asked.draws()) return StartDrawing(asked.IterationCount);
  // After a wrong answer the dialog came back; cancelled there, nothing happens.
  emit drawingFinished(static_cast<int>(typed.isEmpty() ? plant::PressResult::kNothingToDraw : plant::PressResult::kNotANumber));
}

void Form1::StartDrawing(double IterationCount) {
  // While the press draws, a zoomed view is drawn sharp as the picture was before it (the drawing
  // thread changes the drawing itself), and what the press adds shows magnified over that.
  if (!redrawnDrawing_) redrawnDrawing_ = std::make_shared<const plant::Drawing>(*drawing_);
  beforePress_ = picture_.copy();
  repaintTimer_.start();
  setCursor(Qt::BusyCursor);
  drawingThread_->Start(IterationCount, options_.frozenClock, [this](plant::PressOutcome outcome) {
    QMetaObject::invokeMethod(this, [this, outcome] { FinishDrawing(outcome); }, Qt::QueuedConnection);
  });
}

void Form1::FinishDrawing(plant::PressOutcome outcome) {
  drawingThread_->Join();
  repaintTimer_.stop();
  unsetCursor();
  // The drawing thread is gone: the canvas can be read directly.
  ShowPixels(canvas_->pixels());
  update();
  beforePress_.reset();
  PictureChanged();
  SharpenView();  // a zoomed view goes from the growth magnified to the whole picture drawn sharp
  if (outcome.failure) {
    QMessageBox::critical(this, windowTitle(),
                          QString::fromStdString(plant::FramedInRussian(plant::Interrupted::kDrawing, *outcome.failure)));
  }
  emit drawingFinished(static_cast<int>(outcome.result));
}

void Form1::SavePicture() {
  if (drawing()) {
    QMessageBox::information(this, windowTitle(), QString::fromStdString(plant::StillDrawingInRussian()));
    return;
  }
  kept_->SaveAs(this);
}

void Form1::CopyPicture() { KeptPicture::Copy(picture_); }

void Form1::CopyLink() {
  if (drawing()) {
    QMessageBox::information(this, windowTitle(), QString::fromStdString(plant::StillDrawingInRussian()));
    return;
  }
  const std::variant<std::string, plant::Failure> link = drawing_->LinkOfPicture(plant::kPageAddress);
  if (const plant::Failure* none = std::get_if<plant::Failure>(&link)) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8("Ссылки на рисунок нет.\n") + QString::fromStdString(plant::InRussian(*none)));
    return;
  }
  QGuiApplication::clipboard()->setText(QString::fromStdString(std::get<std::string>(link)));
  QToolTip::showText(Command1->mapToGlobal(QPoint(0, Command1->height())), QString::fromUtf8("Ссылка скопирована."), Command1);
}

void Form1::StopDrawing() {
  drawingThread_->Stop();
  kept_->StopSaving();  // a growth being saved draws too
  // A zoomed view's redraw too, so that a signal ends the window with no scratch file left; it is
  // drawn again once the window goes on.
  if (viewRedraw_.running()) {
    viewRedraw_.Stop();
    restTimer_.start();
  }
}

void Form1::ShowNewestFrame() {
  const bool fresh = drawingThread_->TakeNewestFrame(
      [this](const std::vector<plant::RasterCanvas::Pixel>& frame) { ShowPixels(frame.data()); });
  if (fresh) update();
}

void Form1::ShowPixels(const plant::RasterCanvas::Pixel* pixels) {
  // The image's rows may be padded to four bytes; the canvas's are not.
  for (int row = 0; row < picture_.height(); ++row) {
    std::copy_n(pixels + static_cast<std::size_t>(row) * picture_.width(), picture_.width(), picture_.scanLine(row));
  }
}

namespace {

// The pixels of an image that holds `held` of the picture that fall in `shown`.
QRect ShownPart(const QSize& image, const plant::View& held, const plant::View& shown) {
  const double magnified = shown.scale / held.scale;
  const int left = std::clamp(static_cast<int>(std::floor(shown.left / magnified - held.left)), 0, image.width());
  const int top = std::clamp(static_cast<int>(std::floor(shown.top / magnified - held.top)), 0, image.height());
  const int right = std::clamp(static_cast<int>(std::ceil((shown.left + shown.width) / magnified - held.left)), 0, image.width());
  const int bottom = std::clamp(static_cast<int>(std::ceil((shown.top + shown.height) / magnified - held.top)), 0, image.height());
  return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// Paints `image`, which holds `held` of the picture, where it falls in `shown`, magnified (or
// shrunk) by the ratio of their scales, pixel by nearest pixel; the painter counts device pixels.
void PaintView(QPainter& painter, const QImage& image, const plant::View& held, const plant::View& shown) {
  const double magnified = shown.scale / held.scale;
  // Only the part that shows, so that a large picture is not converted whole at every paint.
  const QRect source = ShownPart(image.size(), held, shown);
  if (source.isEmpty()) return;
  const QRectF target((held.left + source.left()) * magnified - shown.left, (held.top + source.top()) * magnified - shown.top,
                      source.width() * magnified, source.height() * magnified);
  if (magnified == 1 && source == image.rect()) {
    painter.drawImage(target, image, QRectF(source));
  } else {
    painter.drawImage(target, image.copy(source));
  }
}

// What a press has added to the picture within `part`: its new pixels, and nothing elsewhere.
QImage AddedSince(const QImage& before, const QImage& now, const QRect& part) {
  QImage added(part.size(), QImage::Format_ARGB32);
  added.fill(Qt::transparent);
  const QList<QRgb> colours = now.colorTable();
  for (int row = 0; row < part.height(); ++row) {
    const uchar* then = before.constScanLine(part.top() + row) + part.left();
    const uchar* pixel = now.constScanLine(part.top() + row) + part.left();
    auto* out = reinterpret_cast<QRgb*>(added.scanLine(row));
    for (int column = 0; column < part.width(); ++column) {
      if (pixel[column] != then[column]) out[column] = colours[pixel[column]];
    }
  }
  return added;
}

}  // namespace

void Form1::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Device pixel for device pixel at any ratio, 1.5 too: the painter counts in device pixels and the
  // picture starts on a whole one, so that nothing is resampled.
  const qreal ratio = picture_.devicePixelRatio();
  painter.scale(1 / ratio, 1 / ratio);
  if (!zoom_.zoomed()) {
    const QPointF origin(-std::round(viewOffset_.x() * ratio), -std::round(viewOffset_.y() * ratio));
    painter.drawImage(QRectF(origin, QSizeF(picture_.size())), picture_, QRectF(picture_.rect()));
    return;
  }
  // Zoomed: the whole picture magnified under the sharp view, which covers it wherever it reaches,
  // so that a gesture shows at once what it can; during a press, what it has added on top.
  const plant::View shown = zoom_.view();
  const plant::View& whole = canvas_->view();
  PaintView(painter, picture_, whole, shown);
  if (!sharp_ || sharp_->generation != pictureGeneration_) return;
  PaintView(painter, sharp_->image, sharp_->view, shown);
  if (!beforePress_) return;
  const QRect part = ShownPart(picture_.size(), whole, shown);
  if (part.isEmpty()) return;
  PaintView(painter, AddedSince(*beforePress_, picture_, part),
            {whole.scale, whole.left + part.left(), whole.top + part.top(), part.width(), part.height()}, shown);
}

void Form1::resizeEvent(QResizeEvent*) {
  // Shifted just enough that the whole button shows; at the design's size or more, not at all.
  viewOffset_ = QPoint(std::max(0, kButton.right() + 1 - width()), std::max(0, kButton.bottom() + 1 - height()));
  Command1->move(kButton.topLeft() - viewOffset_);
  const qreal ratio = picture_.devicePixelRatio();
  const plant::View before = zoom_.view();
  zoom_.SetArea(std::lround(width() * ratio), std::lround(height() * ratio), std::lround(viewOffset_.x() * ratio),
                std::lround(viewOffset_.y() * ratio));
  if (zoom_.zoomed() && zoom_.view() != before) ViewMoved();
  update();
}

bool Form1::viewSharp() const {
  return !zoom_.zoomed() || (sharp_ && sharp_->generation == pictureGeneration_ && sharp_->view == zoom_.view());
}

QPointF Form1::DevicePoint(QPointF logical) const { return logical * picture_.devicePixelRatio(); }

QPointF Form1::PointerOrMiddle() const {
  const QPoint pointer = mapFromGlobal(QCursor::pos());
  return rect().contains(pointer) ? QPointF(pointer) : QPointF(rect().center());
}

void Form1::ZoomBy(double factor, QPointF logical) {
  const QPointF at = DevicePoint(logical);
  if (zoom_.ZoomAt(factor, at.x(), at.y())) ViewMoved();
}

void Form1::ViewMoved() {
  // Shown at once from the pixels at hand; a redraw of another view is of no use any more.
  update();
  if (viewRedraw_.running() && viewRedraw_.view() != zoom_.view()) viewRedraw_.Supersede();
  if (!zoom_.zoomed()) {
    restTimer_.stop();
    sharp_.reset();
    return;
  }
  restTimer_.start();  // restarted by every event of the gesture
}

void Form1::SharpenView() {
  if (!zoom_.zoomed() || viewSharp()) return;
  if (viewRedraw_.running()) {
    // Drawing this very view already; or another, or an older picture, and about to end: then
    // this view is drawn next.
    if (viewRedraw_.view() != zoom_.view()) viewRedraw_.Supersede();
    redrawAgain_ = viewRedraw_.superseded();
    return;
  }
  if (!redrawnDrawing_) redrawnDrawing_ = std::make_shared<const plant::Drawing>(*drawing_);
  viewRedraw_.Start(redrawnDrawing_, zoom_.view(), [this, generation = pictureGeneration_](ViewRedraw::Drawn drawn) {
    QMetaObject::invokeMethod(
        this, [this, generation, drawn = std::move(drawn)]() mutable { ViewRedrawn(std::move(drawn), generation); },
        Qt::QueuedConnection);
  });
}

void Form1::ViewRedrawn(ViewRedraw::Drawn drawn, std::uint64_t generation) {
  if (drawn.ticket != viewRedraw_.ticket()) return;  // stopped and joined already; a newer one may run
  viewRedraw_.Join();
  if (generation == pictureGeneration_ && drawn.failure) {
    // The pixels stay magnified; why is said once, not at every gesture after.
    const QString why = ViewRedraw::WhyNotSharp(*drawn.failure);
    if (why != saidWhyNotSharp_) {
      saidWhyNotSharp_ = why;
      QToolTip::showText(QCursor::pos(), why, this, QRect(), 10000);
    }
  } else if (generation == pictureGeneration_ && !drawn.stopped) {
    // Kept even when the view has moved on since: it is still sharper than the magnified pixels.
    sharp_ = SharpView{drawn.view, std::move(drawn.image), generation};
    update();
  }
  if (generation == pictureGeneration_ && (drawn.failure || !drawn.stopped)) emit viewRedrawEnded();
  if (redrawAgain_) {
    redrawAgain_ = false;
    SharpenView();
  }
}

void Form1::PictureChanged() {
  ++pictureGeneration_;
  redrawnDrawing_.reset();
  sharp_.reset();
  if (viewRedraw_.running()) viewRedraw_.Supersede();
  redrawAgain_ = false;
}

bool Form1::event(QEvent* event) {
  if (event->type() == QEvent::NativeGesture) {
    const auto* gesture = static_cast<QNativeGestureEvent*>(event);
    if (gesture->gestureType() == Qt::ZoomNativeGesture) {
      ZoomBy(1 + gesture->value(), gesture->position());
      return true;
    }
  }
  return QWidget::event(event);
}

void Form1::wheelEvent(QWheelEvent* event) {
  event->accept();
  if (event->modifiers() & Qt::ControlModifier) {
    // A notch (120) doubles or halves; a touchpad's finer steps zoom by as much less.
    const QPoint angle = event->angleDelta();
    ZoomBy(std::exp2((angle.y() != 0 ? angle.y() : angle.x()) / 120.0 * std::log2(ZoomView::kStep)), event->position());
    return;
  }
  // A touchpad says how far in pixels; a wheel's notch moves the picture by a sixth of the area.
  const QPointF moved = !event->pixelDelta().isNull()
                            ? QPointF(event->pixelDelta())
                            : QPointF(event->angleDelta()) / 120.0 * (std::min(width(), height()) / 6.0);
  const QPointF device = DevicePoint(moved);
  if (zoom_.MoveBy(device.x(), device.y())) ViewMoved();
}

void Form1::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      return ZoomBy(ZoomView::kStep, PointerOrMiddle());
    case Qt::Key_Minus:
      return ZoomBy(1 / ZoomView::kStep, PointerOrMiddle());
    case Qt::Key_0:
      if (zoom_.zoomed()) {
        zoom_.Reset();
        ViewMoved();
      }
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void Form1::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragFrom_ = event->position();
  QWidget::mousePressEvent(event);
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
  if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
    const QPointF moved = DevicePoint(event->position() - *dragFrom_);
    dragFrom_ = event->position();
    if (zoom_.MoveBy(moved.x(), moved.y())) ViewMoved();
  }
  QWidget::mouseMoveEvent(event);
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragFrom_.reset();
  QWidget::mouseReleaseEvent(event);
}

void Form1::closeEvent(QCloseEvent* event) {
  drawingThread_->Stop();  // the drawing removes its scratch files as it stops
  viewRedraw_.Stop();      // and so does a zoomed view's redraw
  event->accept();
}

void Form1::showEvent(QShowEvent* event) {
  // At a fractional scale the window's device size may pass its logical size times the scale by
  // part of a pixel (853 logical pixels at 2.25 are 1919.25 device pixels of a 1920 window): Qt
  // paints only the widget's own pixels and leaves that last column or row to the window system,
  // which shows black there. On X the window's own background is made white, the paper's colour.
  auto* x11 = QGuiApplication::platformName() == "xcb" ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 && x11->connection()) {
    const std::uint32_t white = 0xFFFFFFFF;  // white in any true-colour visual, 24 or 32 bits deep
    xcb_change_window_attributes(x11->connection(), static_cast<xcb_window_t>(winId()), XCB_CW_BACK_PIXEL, &white);
  }
  QWidget::showEvent(event);
}

bool Form1::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  // A window destroyed from outside (xdotool windowclose, a misbehaving window manager) sends no
  // close event: without its window the program has nothing left to do.
  if (eventType == "xcb_generic_event_t") {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) == XCB_DESTROY_NOTIFY &&
        static_cast<const xcb_destroy_notify_event_t*>(message)->window == winId()) {
      QMetaObject::invokeMethod(this, &Form1::EndWithoutWindow, Qt::QueuedConnection);
    }
  }
  return QWidget::nativeEvent(eventType, message, result);
}

void Form1::EndWithoutWindow() {
  StopDrawing();  // a growth being saved too
  QCoreApplication::quit();
}
