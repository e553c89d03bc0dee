#include "app/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr int kTwipsPerPixel = 15;
// Enough client area for the button (its far corner at 11655 x 7935 twips) and the stem's foot.
constexpr int kMinimumClientWidth = 800;
constexpr int kMinimumClientHeight = 560;

int Pixels(int twips) { return twips / kTwipsPerPixel; }

// Asks for the number of crowns as QInputDialog::getText does, but takes the answer whole: a line
// edit otherwise keeps only its first 32767 characters. Nothing if the dialog was cancelled.
std::optional<QString> AskForAnswer(QWidget* parent) {
  const QPointer<QInputDialog> dialog = new QInputDialog(parent);
  dialog->setWindowTitle(QString::fromUtf8("Количество итераций:"));
  dialog->setLabelText(QString::fromUtf8("Ввод количества выполняемых итераций при формировании рисунка:"));
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setTextEchoMode(QLineEdit::Normal);
  for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) edit->setMaxLength(std::numeric_limits<int>::max());
  const bool accepted = dialog->exec() == QDialog::Accepted;
  if (!dialog) return std::nullopt;  // deleted with its parent while it was open
  std::optional<QString> answer;
  if (accepted) answer = dialog->textValue();
  delete dialog;
  return answer;
}

}  // namespace

Form1::Form1(Options options, QWidget* parent) : QWidget(parent), options_(options) {
  setWindowTitle("Form1");
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, Qt::white);
  setPalette(background);
  setMinimumSize(kMinimumClientWidth, kMinimumClientHeight);
  resize(kMinimumClientWidth, kMinimumClientHeight);

  Command1 = new QPushButton(QString::fromUtf8("СТАРТ"), this);
  Command1->setObjectName("Command1");
  Command1->setGeometry(Pixels(10920), Pixels(7440), Pixels(735), Pixels(495));
  QPalette white = Command1->palette();
  white.setColor(QPalette::Button, Qt::white);
  Command1->setPalette(white);
  connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);

  // The canvas covers the largest client area the screen allows, so enlarging the window later
  // shows what was drawn there; it is drawn at the screen's device resolution.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize area = screen ? screen->availableGeometry().size() : QSize();
  const int scale = screen ? std::max(1, static_cast<int>(std::lround(screen->devicePixelRatio()))) : 1;
  canvas_ = std::make_unique<plant::RasterCanvas>(std::max(area.width(), kMinimumClientWidth),
                                                  std::max(area.height(), kMinimumClientHeight), scale);
  picture_ = QImage(canvas_->width(), canvas_->height(), QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (int pixel = 0; pixel < plant::RasterCanvas::kPaletteSize; ++pixel) {
    const plant::Rgb colour = plant::RasterCanvas::ColourOf(static_cast<plant::RasterCanvas::Pixel>(pixel));
    colours.append(qRgb(colour.red, colour.green, colour.blue));
  }
  picture_.setColorTable(colours);
  picture_.fill(plant::RasterCanvas::kWhite);
  picture_.setDevicePixelRatio(scale);
  drawing_ = std::make_unique<DrawingThread>(*canvas_);

  repaintTimer_.setInterval(50);
  connect(&repaintTimer_, &QTimer::timeout, this, &Form1::ShowNewestFrame);
}

Form1::~Form1() { drawing_->Stop(); }

void Form1::Command1_Click() {
  // A press while a drawing runs is ignored; the button stays enabled.
  if (drawing()) return;
  const std::optional<QString> answer = AskForAnswer(this);
  const plant::ValidatedAnswer validated = plant::ValidateAnswer(answer ? answer->toStdString() : std::string());
  switch (validated.verdict) {
    case plant::AnswerVerdict::kEmpty:
    case plant::AnswerVerdict::kNothingToDraw:
      emit drawingFinished(static_cast<int>(plant::PressResult::kNothingToDraw));
      return;
    case plant::AnswerVerdict::kNotANumber:
      QMessageBox::warning(this, windowTitle(), QString::fromUtf8("Введите число."));
      emit drawingFinished(static_cast<int>(plant::PressResult::kNotANumber));
      return;
    case plant::AnswerVerdict::kDraw:
      StartDrawing(validated.IterationCount);
      return;
  }
}

void Form1::StartDrawing(double IterationCount) {
  repaintTimer_.start();
  drawing_->Start(IterationCount, options_.frozenClock, [this](plant::PressOutcome outcome) {
    QMetaObject::invokeMethod(this, [this, outcome] { FinishDrawing(outcome); }, Qt::QueuedConnection);
  });
}

void Form1::FinishDrawing(plant::PressOutcome outcome) {
  drawing_->Join();
  repaintTimer_.stop();
  // The drawing thread is gone: the canvas can be read directly.
  ShowPixels(canvas_->pixels());
  update();
  if (outcome.result == plant::PressResult::kFailed) {
    QMessageBox::critical(this, windowTitle(),
                          QString::fromUtf8("Рисунок прерван.\n") + QString::fromStdString(outcome.message));
  }
  emit drawingFinished(static_cast<int>(outcome.result));
}

void Form1::ShowNewestFrame() {
  const bool fresh = drawing_->TakeNewestFrame(
      [this](const std::vector<plant::RasterCanvas::Pixel>& frame) { ShowPixels(frame.data()); });
  if (fresh) update();
}

void Form1::ShowPixels(const plant::RasterCanvas::Pixel* pixels) {
  // The image's rows may be padded to four bytes; the canvas's are not.
  for (int row = 0; row < picture_.height(); ++row) {
    std::copy_n(pixels + static_cast<std::size_t>(row) * picture_.width(), picture_.width(), picture_.scanLine(row));
  }
}

void Form1::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

void Form1::closeEvent(QCloseEvent* event) {
  drawing_->Stop();  // the drawing removes its scratch files as it stops
  event->accept();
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
  drawing_->Stop();
  QCoreApplication::quit();
}
