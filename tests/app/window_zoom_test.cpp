#include "app/main_window.h"
#include "app/qt_in_russian.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>

#include <cmath>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "canvas/raster_canvas.h"
#include "picture/recipe_png.h"
#include "press/press_record.h"
#include "support/png_reader.h"
#include "support/temporary_directory.h"

namespace {

// Waits, serving the window's events, until `done` holds or the time runs out: a bound no busy
// machine meets, for a state that comes soon on an idle one.
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// The real window on Qt's offscreen platform, zoomed and moved about as a person would: keys with
// the pointer somewhere, the wheel, a touchpad's scroll and pinch, dragging.
class WindowZoomTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "window_zoom_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
      new QApplication(argc, argv);
      SpeakRussian();
    }
  }

  void SetUp() override {
    setenv("TMPDIR", temporary.path().c_str(), 1);
    window.emplace(Form1::Options{43200.25f, std::nullopt});
    window->show();
    ratio = window->picture().devicePixelRatio();
  }
  void TearDown() override {
    window.reset();
    unsetenv("TMPDIR");
  }

  // Presses the button and answers the dialog; waits for the drawing to end unless told not to.
  void Press(const QString& answer, bool waitForTheEnd = true) {
    QTimer answering;
    answering.setInterval(5);
    QObject::connect(&answering, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
        dialog->setTextValue(answer);
        dialog->accept();
      }
    });
    answering.start();
    window->Command1->click();
    ASSERT_TRUE(window->drawing());
    if (waitForTheEnd) {
      ASSERT_TRUE(WaitUntil([&] { return !window->drawing(); }));
    }
  }

  void PointerAt(QPoint point) { QCursor::setPos(window->mapToGlobal(point)); }
  // A key as it comes to the window: to the button, which has the focus and passes it on.
  void Key(Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(window->Command1, &press);
  }
  void Wheel(QPoint at, QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent wheel(at, window->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&*window, &wheel);
  }
  void Drag(QPoint from, QPoint to) {
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
      QMouseEvent event(type, at, window->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(&*window, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  }
  void Pinch(QPoint at, double value) {
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at,
                              window->mapToGlobal(at), value, QPointF());
    QApplication::sendEvent(&*window, &pinch);
  }

  // How many device pixels of the drawing area, the button aside, differ from `view` of the
  // window's picture as the core draws it from the recipe, replayed as plant-render replays it.
  long DifferingFromTheCoresView(const plant::View& view) {
    const plant::Recipe& recipe = window->recipe();
    plant::RasterCanvas expected(recipe.canvas.width, recipe.canvas.height, view);
    plant::Drawing replaying("plant-render", recipe.canvas);
    const plant::ReplayOutcome replayed = replaying.Replay(expected, recipe, "the window's picture", {});
    EXPECT_FALSE(replayed.failure);
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect button(window->Command1->geometry().topLeft() * ratio, window->Command1->geometry().size() * ratio);
    EXPECT_EQ(shown.width(), view.width);
    EXPECT_EQ(shown.height(), view.height);
    long differing = 0;
    for (int y = 0; y < std::min<int>(shown.height(), view.height); ++y) {
      for (int x = 0; x < std::min<int>(shown.width(), view.width); ++x) {
        if (button.contains(x, y)) continue;
        const plant::Rgb colour = expected.colour(x, y);
        differing += shown.pixel(x, y) != qRgb(colour.red, colour.green, colour.blue);
      }
    }
    return differing;
  }

  plant::testing::TemporaryDirectory temporary;
  std::optional<Form1> window;
  double ratio = 1;
};

// A view the test expects, its corner kept unrounded as zooming and moving compose.
struct Expected {
  double scale, left, top;
  plant::View Rounded(const plant::View& area) const {
    return {scale, std::llround(left), std::llround(top), area.width, area.height};
  }
  // Zoomed to `to` about `at` (logical pixels of the drawing area): the point there stays.
  Expected ZoomedTo(double to, QPoint at, double ratio) const {
    const double factor = to / scale;
    return {to, (left + at.x() * ratio) * factor - at.x() * ratio, (top + at.y() * ratio) * factor - at.y() * ratio};
  }
  // Never deeper than the core's deepest scale.
  Expected ZoomedAt(double factor, QPoint at, double ratio) const {
    return ZoomedTo(std::min(scale * factor, plant::RasterCanvas::kMostScale), at, ratio);
  }
  // The picture moved by (dx, dy) logical pixels under the drawing area.
  Expected MovedBy(double dx, double dy, double ratio) const { return {scale, left - dx * ratio, top - dy * ratio}; }
};

// Every way of zooming and moving, one after another: as soon as the view has rested and been
// drawn again, the drawing area shows exactly the core's view of that rectangle at that scale,
// the point under the pointer still there; `0` is the whole picture again, as the window showed it.
TEST_F(WindowZoomTest, TheViewShownIsTheCoresViewOfThatRectangle) {
  Press("2");
  const plant::View home = window->zoomView().view();
  ASSERT_FALSE(window->zoomView().zoomed());
  ASSERT_EQ(DifferingFromTheCoresView(home), 0) << "at home, the window as it always was";
  const Expected atHome{ratio, static_cast<double>(home.left), static_cast<double>(home.top)};
  // Points of the drawing area, wherever the window's size puts them, whole logical pixels.
  const auto at = [&](double across, double down) {
    return QPoint(static_cast<int>(window->width() * across), static_cast<int>(window->height() * down));
  };
  const QPoint a = at(0.625, 0.54), b = at(0.25, 0.18), c = at(0.4, 0.5), d = at(0.19, 0.75), e = at(0.81, 0.16);

  const struct {
    const char* what;
    std::function<void()> gesture;
    std::function<Expected(const Expected&)> expected;
  } steps[] = {
      {"four + presses with the pointer at a point",
       [&] {
         PointerAt(a);
         for (int n = 0; n < 4; ++n) Key(Qt::Key_Plus, "+");
       },
       [&](const Expected& was) { return was.ZoomedAt(16, a, ratio); }},
      {"dragged by (40, -25)", [&] { Drag(c, c + QPoint(40, -25)); }, [&](const Expected& was) { return was.MovedBy(40, -25, ratio); }},
      {"scrolled on a touchpad by (-30, 45)", [&] { Wheel(c, {-30, 45}, {-90, 135}); },
       [&](const Expected& was) { return was.MovedBy(-30, 45, ratio); }},
      {"- with the pointer at another",
       [&] {
         PointerAt(b);
         Key(Qt::Key_Minus, "-");
       },
       [&](const Expected& was) { return was.ZoomedAt(0.5, b, ratio); }},
      {"0: the whole picture again", [&] { Key(Qt::Key_0, "0"); }, [&](const Expected&) { return atHome; }},
      {"four Ctrl+wheel notches at a third point",
       [&] {
         for (int n = 0; n < 4; ++n) Wheel(d, {}, {0, 120}, Qt::ControlModifier);
       },
       [&](const Expected& was) { return was.ZoomedAt(16, d, ratio); }},
      {"a pinch that doubles, then grows by half, at a fourth",
       [&] {
         Pinch(e, 1.0);
         Pinch(e, 0.5);
       },
       [&](const Expected& was) { return was.ZoomedAt(2, e, ratio).ZoomedAt(1.5, e, ratio); }},
      {"a wheel's notch down: the picture up", [&] { Wheel(c, {}, {0, -120}); },
       [&](const Expected& was) { return was.MovedBy(0, -std::min(window->width(), window->height()) / 6.0, ratio); }},
      {"= with the pointer outside: about the middle, and no deeper than scale 64",
       [&] {
         PointerAt({-50, -50});
         Key(Qt::Key_Equal, "=");
       },
       [&](const Expected& was) { return was.ZoomedAt(2, window->rect().center(), ratio); }},
      {"0 again", [&] { Key(Qt::Key_0, "0"); }, [&](const Expected&) { return atHome; }},
  };
  Expected expected = atHome;
  for (const auto& step : steps) {
    step.gesture();
    expected = step.expected(expected);
    const plant::View view = expected.Rounded(home);
    // At once, before any redraw: the view has moved.
    EXPECT_EQ(window->zoomView().view(), view) << step.what;
    QElapsedTimer sharpening;
    sharpening.start();
    ASSERT_TRUE(WaitUntil([&] { return window->viewSharp(); })) << step.what;
    std::cout << step.what << ": zoom " << view.scale / ratio << ", sharp " << sharpening.elapsed() << " ms after\n";
    EXPECT_EQ(DifferingFromTheCoresView(view), 0) << step.what << " at " << view.scale << ": " << view.left << ", " << view.top;
    EXPECT_TRUE(temporary.Entries().empty()) << step.what << ": no scratch file is left";
  }
}

// The picture as a saved PNG reads it: 0xFFRRGGBB, top row first.
std::vector<std::uint32_t> Pixels(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) pixels.push_back(rgb.pixel(x, y) | 0xFF000000u);
  return pixels;
}

// The view is only what is shown: zoomed in and moved, Ctrl+S still saves the whole picture at the
// window's scale, the same pixels and recipe as before zooming, and Ctrl+C copies it.
TEST_F(WindowZoomTest, KeepsTheWholePictureWhenZoomed) {
  Press("2");
  const auto save = [&](const std::string& path) {
    QTimer chooser;
    chooser.setInterval(5);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        dialog->selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(dialog, "accept");
      }
    });
    chooser.start();
    window->SavePicture();
  };
  save(temporary.File("whole.png"));
  window->CopyPicture();
  const QImage copied = QGuiApplication::clipboard()->image();

  PointerAt({420, 260});
  for (int n = 0; n < 3; ++n) Key(Qt::Key_Plus, "+");
  Drag({100, 100}, {160, 40});
  ASSERT_TRUE(WaitUntil([&] { return window->viewSharp(); }));
  save(temporary.File("zoomed.png"));
  window->CopyPicture();

  const plant::DecodedPng whole = plant::ReadPng(temporary.File("whole.png"));
  const plant::DecodedPng zoomed = plant::ReadPng(temporary.File("zoomed.png"));
  EXPECT_EQ(zoomed.width, whole.width);
  EXPECT_EQ(zoomed.height, whole.height);
  EXPECT_TRUE(zoomed.pixels == whole.pixels) << "the saved picture is the whole one, zoomed or not";
  EXPECT_TRUE(zoomed.pixels == Pixels(window->picture()));
  EXPECT_EQ(plant::RecipeOfPicture(temporary.File("zoomed.png")), window->recipe());
  EXPECT_TRUE(Pixels(QGuiApplication::clipboard()->image()) == Pixels(copied)) << "Ctrl+C copies the whole picture";
  std::remove(temporary.File("whole.png").c_str());
  std::remove(temporary.File("zoomed.png").c_str());
}

// Zoomed in while a press draws, the view keeps growing with the picture: what was there before
// the press drawn sharp, even for a view zoomed to during it, and what the press adds magnified over
// it. Stopped with Escape, the view is drawn sharp from the recipe, the stopped press as far as it
// got, and nothing of either drawing is left in the scratch directory.
TEST_F(WindowZoomTest, APressGoesOnIntoTheZoomedView) {
  Press("1");
  PointerAt({400, 280});
  Key(Qt::Key_Plus, "+");
  ASSERT_TRUE(WaitUntil([&] { return window->viewSharp(); }));
  const auto painted = [&] {
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    long count = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) count += shown.pixel(x, y) != qRgb(255, 255, 255);
    return count;
  };
  const long before = painted();

  Press("100000", false);
  EXPECT_TRUE(window->viewSharp()) << "the picture before the press is still the one drawn sharp";
  ASSERT_TRUE(WaitUntil([&] { return painted() > before; })) << "the new crowns show in the view";
  Key(Qt::Key_Plus, "+");
  ASSERT_TRUE(WaitUntil([&] { return window->viewSharp(); })) << "a view zoomed to during the press";
  const long growing = painted();
  ASSERT_TRUE(WaitUntil([&] { return painted() > growing; })) << "goes on growing";
  EXPECT_TRUE(window->drawing());
  window->StopDrawing();
  ASSERT_TRUE(WaitUntil([&] { return window->viewSharp() && window->cursor().shape() == Qt::ArrowCursor; }));
  ASSERT_EQ(window->recipe().presses.size(), 2u);
  EXPECT_EQ(window->recipe().presses[1].ending, plant::PressEnding::kStopped);
  EXPECT_EQ(DifferingFromTheCoresView(window->zoomView().view()), 0);
  EXPECT_TRUE(temporary.Entries().empty()) << "no scratch file is left";
}

// A view that cannot be drawn again (here its scratch directory cannot be made) stays magnified,
// and the window says why in a tooltip, once: not again at the next gesture that meets the same.
// Once it can, the view is drawn sharp.
TEST_F(WindowZoomTest, AViewThatCannotBeDrawnAgainStaysMagnifiedAndSaysWhyOnce) {
  Press("1");
  int ended = 0;
  QObject::connect(&*window, &Form1::viewRedrawEnded, [&] { ++ended; });
  setenv("TMPDIR", "/nonexistent/scratch", 1);
  PointerAt(window->rect().center());
  Key(Qt::Key_Plus, "+");
  ASSERT_TRUE(WaitUntil([&] { return ended == 1; }));
  EXPECT_FALSE(window->viewSharp());
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_TRUE(QToolTip::text().startsWith(QString::fromUtf8("Рисунок только увеличен: чётко его не перерисовать.\n")))
      << QToolTip::text().toStdString();
  EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("Не удалось создать рабочий каталог в /nonexistent/scratch")))
      << QToolTip::text().toStdString();

  QToolTip::hideText();
  ASSERT_TRUE(WaitUntil([&] { return !QToolTip::isVisible(); }));
  Key(Qt::Key_Plus, "+");
  ASSERT_TRUE(WaitUntil([&] { return ended == 2; }));
  EXPECT_FALSE(window->viewSharp());
  EXPECT_FALSE(QToolTip::isVisible()) << "said once";

  setenv("TMPDIR", temporary.path().c_str(), 1);
  Key(Qt::Key_Minus, "-");
  ASSERT_TRUE(WaitUntil([&] { return window->viewSharp(); }));
  EXPECT_EQ(DifferingFromTheCoresView(window->zoomView().view()), 0);
  EXPECT_TRUE(temporary.Entries().empty());
}

}  // namespace
