#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/kept_picture.h"
#include "picture/recipe_png.h"
#include "support/gif_reader.h"
#include "support/temporary_directory.h"

namespace {

class KeptGrowthTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "kept_growth_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

  // A window's picture after one press of `crowns` crowns at a frozen clock.
  void Press(double crowns) {
    plant::PressSettings settings;
    settings.frozenClock = 43200.25f;
    ASSERT_EQ(drawing.Press(canvas, crowns, settings).result, plant::PressResult::kDrawn);
  }
  std::vector<std::uint32_t> Shown() const {
    std::vector<std::uint32_t> pixels;
    for (int row = 0; row < canvas.height(); ++row) {
      for (int column = 0; column < canvas.width(); ++column) {
        const plant::Rgb colour = canvas.colour(column, row);
        pixels.push_back(0xFF000000u | colour.red << 16 | colour.green << 8 | colour.blue);
      }
    }
    return pixels;
  }
  // Saves through the save dialog, choosing the growth under the name given.
  void SaveThroughDialog(const KeptPicture& kept, QWidget& parent, const std::string& name) {
    QTimer chooser;
    chooser.setInterval(5);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        dialog->selectNameFilter(QString::fromUtf8("Анимация роста GIF (*.gif)"));
        dialog->selectFile(QString::fromStdString(temporary.File(name)));
        QMetaObject::invokeMethod(dialog, "accept");
      }
    });
    chooser.start();
    const_cast<KeptPicture&>(kept).SaveAs(&parent);
  }

  plant::testing::TemporaryDirectory temporary;
  plant::RasterCanvas canvas{240, 180};
  plant::Drawing drawing{"plant", {240, 180, 1}};
};

// The growth the window saves ends on what it shows, and carries the recipe of every press.
TEST_F(KeptGrowthTest, SavesTheGrowthOfWhatItShows) {
  Press(2);
  Press(1);
  const std::vector<std::uint32_t> shown = Shown();
  const KeptPicture kept(canvas, drawing);
  QWidget parent;
  SaveThroughDialog(kept, parent, "kept.png");  // the name the dialog suggests, with the GIF chosen
  const std::string saved = temporary.File("kept.gif");
  const plant::testing::DecodedGif gif = plant::testing::ReadGif(saved);
  ASSERT_GT(gif.frames.size(), 10u);
  EXPECT_TRUE(gif.frames.back() == shown);
  EXPECT_EQ(plant::RecipeOfPicture(saved), drawing.recipe());
  EXPECT_TRUE(Shown() == shown) << "the window's picture is left as it was";
  EXPECT_FALSE(std::ifstream(temporary.File("kept.png")).good());
}

// Escape stops a growth being made, and so does a close of the window, which then closes it: no
// file and no scratch file either way, and the window goes on or is closed.
TEST_F(KeptGrowthTest, EscapeOrACloseStopsIt) {
  const std::string ownTemporary = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  setenv("TMPDIR", temporary.path().c_str(), 1);  // where the growth's scratch files would stay
  Press(1000);                                    // a growth that takes seconds to draw again
  const struct {
    const char* how;
    std::function<void(QWidget&)> stop;
    bool closes;
  } cases[] = {
      {"Escape",
       [](QWidget& window) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&window, &escape);
       },
       false},
      {"QWidget::close", [](QWidget& window) { window.close(); }, true},
      // As the window manager's close (Alt+F4) comes, to the window's QWindow.
      {"QWindow::close", [](QWidget& window) { window.windowHandle()->close(); }, true},
  };
  const KeptPicture kept(canvas, drawing);
  for (const auto& c : cases) {
    QWidget window;
    window.show();
    // Once the growth is being made, which the busy pointer says.
    QTimer stopper;
    stopper.setInterval(5);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
      if (QGuiApplication::overrideCursor() == nullptr) return;
      stopper.stop();
      c.stop(window);
    });
    stopper.start();
    SaveThroughDialog(kept, window, "stopped.gif");
    EXPECT_FALSE(stopper.isActive()) << c.how << ": the growth was never being made";
    EXPECT_EQ(window.isVisible(), !c.closes) << c.how;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.how;
    EXPECT_TRUE(temporary.Entries().empty()) << c.how << ": no file, partial file or scratch file is left";
  }

  plant::StopSource stop;
  stop.request_stop();
  EXPECT_TRUE(kept.SaveGrowth(QString::fromStdString(temporary.File("direct.gif")), stop.get_token()));
  EXPECT_TRUE(temporary.Entries().empty());
  setenv("TMPDIR", ownTemporary.c_str(), 1);
}

}  // namespace
