#include "app/main_window.h"
#include "app/kept_picture.h"
#include "app/qt_in_russian.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QShortcut>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <functional>
#include <optional>

#include "support/png_reader.h"
#include "picture/recipe_png.h"
#include "failure/failure_words.h"
#include "press/page_address.h"
#include "press/picture_link.h"
#include "press/press_record.h"
#include "support/outcome_words.h"
#include "support/process.h"
#include "support/temporary_directory.h"

namespace {

using plant::PressResult;

// The real window on Qt's offscreen platform, driven as a person would: press the button, answer
// the dialog, read any message.
class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "main_window_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
      new QApplication(argc, argv);
      SpeakRussian();
    }
  }

  void SetUp() override {
    setenv("TMPDIR", temporary.path().c_str(), 1);
    window.emplace(Form1::Options{43200.25f});
    window->show();
  }
  void TearDown() override {
    window.reset();
    unsetenv("TMPDIR");
  }

  struct Press {
    QString title, prompt, initialText, message;
    QStringList dialogButtons, messageButtons;
    QString reopenedWith, reopenedSelected;  // the dialog again, after "Введите число."
    int result = -1;
  };

  // Presses the button; `answer` fills the dialog (nullopt cancels it). Waits for the press to end
  // unless told not to.
  Press PressWith(std::optional<QString> answer, bool waitForTheEnd = true) {
    Press press;
    bool finished = false;
    const auto connection = QObject::connect(window.operator->(), &Form1::drawingFinished, [&](int result) {
      press.result = result;
      finished = true;
    });
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* dialog = qobject_cast<QInputDialog*>(modal)) {
        if (!press.message.isEmpty()) {
          // Back after a wrong answer: see what it offers, then leave.
          press.reopenedWith = dialog->textValue();
          if (auto* edit = dialog->findChild<QLineEdit*>()) press.reopenedSelected = edit->selectedText();
          if (press.reopenedSelected.isEmpty()) return;  // not selected yet: look again
          dialog->reject();
          return;
        }
        for (const QPushButton* button : dialog->findChildren<QPushButton*>()) press.dialogButtons << button->text();
        press.title = dialog->windowTitle();
        press.prompt = dialog->labelText();
        press.initialText = dialog->textValue();
        if (answer) {
          dialog->setTextValue(*answer);
          dialog->accept();
        } else {
          dialog->reject();
        }
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        press.message = box->text();
        for (const QAbstractButton* button : box->buttons()) press.messageButtons << button->text();
        box->accept();
      }
    });
    watcher.start();
    window->Command1->click();
    if (!waitForTheEnd) {
      QObject::disconnect(connection);
      return press;
    }
    QEventLoop loop;
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    while (!finished) loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
    QObject::disconnect(connection);
    return press;
  }

  int PaintedPixels() const {
    const QImage& picture = window->picture();
    int painted = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) painted += picture.pixel(x, y) != 0xFFFFFFFFu;
    return painted;
  }

  plant::testing::TemporaryDirectory temporary;
  std::optional<Form1> window;
};

TEST_F(MainWindowTest, WindowAndButtonSettings) {
  EXPECT_EQ(window->windowTitle(), "Form1");
  EXPECT_EQ(window->Command1->text(), QString::fromUtf8("СТАРТ"));
  // (10920, 7440) twips, 735 x 495 twips, at 15 twips to the pixel.
  EXPECT_EQ(window->Command1->geometry(), QRect(728, 496, 49, 33));
  EXPECT_TRUE(window->rect().contains(window->Command1->geometry())) << "the button must be reachable";
  EXPECT_GE(window->height(), 8250 / 15) << "the stem's foot must show";
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(MainWindowTest, TheDialogAsksWithItsOwnWords) {
  const Press press = PressWith(std::nullopt);
  EXPECT_EQ(press.title, QString::fromUtf8("Количество итераций:"));
  EXPECT_EQ(press.prompt, QString::fromUtf8("Ввод количества выполняемых итераций при формировании рисунка:"));
  EXPECT_TRUE(press.initialText.isEmpty());
  // In Russian, whatever the locale: Cyrillic ОК, not the Latin OK Qt's translation keeps.
  EXPECT_TRUE(press.dialogButtons.contains(QString::fromUtf8("ОК"))) << press.dialogButtons.join(",").toStdString();
  EXPECT_TRUE(press.dialogButtons.contains(QString::fromUtf8("Отмена"))) << press.dialogButtons.join(",").toStdString();
}

TEST_F(MainWindowTest, EveryKindOfAnswer) {
  const struct {
    std::optional<QString> answer;
    PressResult result;
  } cases[] = {
      {std::nullopt, PressResult::kNothingToDraw}, {QString(""), PressResult::kNothingToDraw},
      {QString("0"), PressResult::kNothingToDraw}, {QString("0.7"), PressResult::kNothingToDraw},
      {QString("-0.5"), PressResult::kNothingToDraw}, {QString("abc"), PressResult::kNotANumber},
      {QString(" \t "), PressResult::kNothingToDraw},
      {QString("2.99"), PressResult::kDrawn},      {QString("-3"), PressResult::kDrawn},
      // Longer than a line edit keeps by default (32767 characters): read whole, it is a 2.
      {QString(102400, '0') + "2", PressResult::kDrawn},
  };
  int painted = 0;
  for (const auto& c : cases) {
    const QString shown = c.answer.value_or("(cancelled)").left(40);
    const Press press = PressWith(c.answer);
    EXPECT_EQ(press.result, static_cast<int>(c.result)) << shown.toStdString();
    if (c.result == PressResult::kNotANumber) {
      EXPECT_EQ(press.message, QString::fromUtf8("Введите число.")) << shown.toStdString();
      EXPECT_EQ(press.messageButtons, QStringList{QString::fromUtf8("ОК")});
      // The dialog comes back with the wrong answer selected, to be typed over.
      EXPECT_EQ(press.reopenedWith, *c.answer);
      EXPECT_EQ(press.reopenedSelected, *c.answer);
    }
    const int now = PaintedPixels();
    if (c.result == PressResult::kDrawn) {
      EXPECT_GT(now, painted) << shown.toStdString();
    } else {
      EXPECT_EQ(now, painted) << shown.toStdString();
    }
    painted = now;
    EXPECT_TRUE(temporary.Entries().empty()) << shown.toStdString() << ": no scratch file is left";
  }
}

// Waits, serving the window's events, until `done` holds or the time runs out: a bound no busy
// machine meets, for a state that comes at once on an idle one.
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

TEST_F(MainWindowTest, ThePictureGrowsWhileDrawingAndClosingStopsAtOnce) {
  PressWith(QString("100000"), false);
  ASSERT_TRUE(window->drawing());
  // The window shows the picture as it grows: frames arrive while the drawing runs.
  ASSERT_TRUE(WaitUntil([&] { return PaintedPixels() > 0; }));
  const int early = PaintedPixels();
  ASSERT_TRUE(WaitUntil([&] { return PaintedPixels() > early; }));
  // The crowns are growing: the private scratch directory holds its files.
  ASSERT_TRUE(WaitUntil([&] { return temporary.Entries().size() == 1; }));
  EXPECT_TRUE(window->drawing());

  // A press while drawing is ignored: no dialog opens.
  window->Command1->click();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // Closing waits for the drawing to stop: once closed, nothing of it is left.
  window->close();
  EXPECT_FALSE(window->drawing());
  EXPECT_TRUE(temporary.Entries().empty()) << "closing must leave no scratch file or directory";
}

// On a screen whose device pixel ratio is 2 the picture keeps its logical size and is drawn at
// device resolution: the base stem's dots, 8 pixels wide, cover 16 device pixels.
// A failure of the scratch files ends the drawing with a message and keeps the window working.
TEST_F(MainWindowTest, AScratchFailureIsSaidAndTheWindowStays) {
  setenv("TMPDIR", "/nonexistent/scratch", 1);
  const Press failed = PressWith(QString("1"));
  EXPECT_EQ(failed.result, static_cast<int>(PressResult::kFailed));
  EXPECT_TRUE(failed.message.contains(QString::fromUtf8("Не удалось создать рабочий каталог в /nonexistent/scratch: "
                                                        "нет такого файла или каталога")))
      << failed.message.toStdString();
  EXPECT_GT(PaintedPixels(), 0) << "the plant body drawn before the failure stays";

  setenv("TMPDIR", temporary.path().c_str(), 1);
  EXPECT_EQ(PressWith(QString("1")).result, static_cast<int>(PressResult::kDrawn));
  EXPECT_TRUE(temporary.Entries().empty());
}

// The picture as the window shows it, read as the saved PNG is: 0xFFRRGGBB, top row first.
std::vector<std::uint32_t> Pixels(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) pixels.push_back(rgb.pixel(x, y) | 0xFF000000u);
  return pixels;
}

// Draws a picture's recipe again, press after press, as plant-render --replay does.
std::vector<std::uint32_t> Replayed(const plant::Recipe& recipe) {
  plant::RasterCanvas canvas(recipe.canvas.width, recipe.canvas.height, recipe.canvas.scale);
  plant::Drawing drawing("plant-render", recipe.canvas);
  const plant::ReplayOutcome replayed = drawing.Replay(canvas, recipe, "the window's picture", {});
  EXPECT_FALSE(replayed.failure) << plant::testing::FailureWords(replayed.last);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const plant::Rgb colour = canvas.colour(x, y);
      pixels.push_back(0xFF000000u | colour.red << 16 | colour.green << 8 | colour.blue);
    }
  }
  return pixels;
}

// On a screen with 2, or 1.5, device pixels to a logical one the window draws at that scale: its
// picture is plant-render's at the window's size and the screen's scale, pixel for pixel, and it is
// painted device pixel for device pixel, never resampled.
TEST_F(MainWindowTest, DrawsAtDeviceResolution) {
  const qreal ratio = window->devicePixelRatioF();
  if (ratio == 1) GTEST_SKIP() << "needs QT_SCALE_FACTOR, 2 or 1.5";
  const Press press = PressWith(QString("1"));
  ASSERT_EQ(press.result, static_cast<int>(PressResult::kDrawn));
  const QImage& picture = window->picture();
  EXPECT_EQ(picture.devicePixelRatio(), ratio);
  const plant::CanvasSize canvas = window->recipe().canvas;
  EXPECT_EQ(canvas.scale, ratio);
  EXPECT_EQ(picture.width(), std::lround(canvas.width * ratio));
  EXPECT_EQ(picture.height(), std::lround(canvas.height * ratio));
  const int row = static_cast<int>(7500 * ratio / 15);  // through the base stem, below the leaves
  int green = 0;
  for (int x = static_cast<int>((3800 - 225) * ratio / 15); x < (3800 + 225) * ratio / 15; ++x) {
    green += picture.pixel(x, row) == qRgb(0, 255, 0);
  }
  EXPECT_EQ(green, std::lround(8 * ratio)) << "the stem's dots, 8 pixels wide, at the screen's scale";

  const std::string rendered = temporary.File("rendered.png");
  const std::string size = std::to_string(canvas.width) + "x" + std::to_string(canvas.height);
  const plant::testing::CommandRun run = plant::testing::RunCommand(
      std::string(PLANT_RENDER) + " -q --answer 1 --clock 43200.25 --size " + size + " --scale " +
      plant::ScaleText(ratio) + " --output " + rendered);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(plant::ReadPng(rendered).pixels, Pixels(picture));
  std::remove(rendered.c_str());

  // What the window paints, at the screen's resolution, is the picture itself down to the button,
  // shifted as the button is on a small screen (the button's place is 728, 496), by whole pixels.
  const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.devicePixelRatio(), ratio);
  const QPoint shift = QPoint(728, 496) - window->Command1->pos();
  const int dx = static_cast<int>(std::lround(shift.x() * ratio)), dy = static_cast<int>(std::lround(shift.y() * ratio));
  const int above = static_cast<int>(window->Command1->y() * ratio) - 1;
  int differing = 0;
  for (int y = 0; y < above; ++y) {
    for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != picture.pixel(x + dx, y + dy);
  }
  EXPECT_EQ(differing, 0) << "of " << shown.width() << "x" << above << " device pixels shown, shifted by " << dx << "," << dy;
}

// A picture is saved only into a regular file: onto a FIFO nobody reads, a directory or a device it
// says so at once, in Russian, and the window goes on.
TEST_F(MainWindowTest, SavesOnlyIntoRegularFiles) {
  const std::string fifo = temporary.File("pipe.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  plant::RasterCanvas canvas(8, 8);
  const plant::Drawing drawing("plant", {8, 8, 1});
  const KeptPicture kept(canvas, drawing);
  const struct {
    std::string path, says;
  } cases[] = {
      {fifo, "это не обычный файл"},
      {temporary.path(), "это каталог"},
      {"/dev/null", "это не обычный файл"},
  };
  for (const auto& c : cases) {
    const std::optional<plant::Failure> failure = kept.Save(QString::fromStdString(c.path));
    ASSERT_TRUE(failure) << c.path;
    EXPECT_EQ(failure->action, plant::Action::kWriteOutput);
    const std::string said = plant::InRussian(*failure);
    EXPECT_NE(said.find(c.says), std::string::npos) << c.path << ": " << said;
  }
  std::remove(fifo.c_str());
}

// The name's extension says the format, as plant-render's outputs' do: a name without one takes the
// file type chosen, and one that says another format is refused.
TEST(KeptPictureName, SavesTheFormatItsExtensionSays) {
  const struct {
    const char* chosen;
    bool growthChosen;
    std::optional<KeptPicture::SavedAs> saved;
  } cases[] = {
      {"/p/x.png", false, KeptPicture::SavedAs{"/p/x.png", false}},
      {"/p/x.PNG", false, KeptPicture::SavedAs{"/p/x.PNG", false}},
      {"/p/x", false, KeptPicture::SavedAs{"/p/x.png", false}},
      {"/p.d/x", false, KeptPicture::SavedAs{"/p.d/x.png", false}},
      {"/p/x", true, KeptPicture::SavedAs{"/p/x.gif", true}},
      {"/p/x.gif", false, KeptPicture::SavedAs{"/p/x.gif", true}},
      {"/p/x.Gif", true, KeptPicture::SavedAs{"/p/x.Gif", true}},
      // The growth chosen under the picture's suggested name.
      {"/p/plant-20261213-100000.png", true, KeptPicture::SavedAs{"/p/plant-20261213-100000.gif", true}},
      {"/p/x.jpg", false, std::nullopt},
      {"/p/x.svg", true, std::nullopt},
      {"/p/x.png.jpeg", false, std::nullopt},
      {"/p/x.", false, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<KeptPicture::SavedAs> saved = KeptPicture::NameAsSaved(c.chosen, c.growthChosen);
    ASSERT_EQ(saved.has_value(), c.saved.has_value()) << c.chosen;
    if (!saved) continue;
    EXPECT_EQ(saved->path, c.saved->path) << c.chosen;
    EXPECT_EQ(saved->growth, c.saved->growth) << c.chosen;
  }
}

// Saved through the dialog as "x.jpg", the picture is refused in words that name the rule, and the
// dialog comes back with that name; saved then as "x", it is a PNG named x.png.
TEST_F(MainWindowTest, AForeignExtensionIsRefusedAndTheDialogComesBack) {
  ASSERT_EQ(PressWith(QString("1")).result, static_cast<int>(PressResult::kDrawn));
  QStringList offered, said;
  QTimer chooser;
  chooser.setInterval(5);
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      offered << QFileInfo(dialog->selectedFiles().value(0)).fileName();
      dialog->selectFile(QString::fromStdString(temporary.File(offered.size() == 1 ? "x.jpg" : "x")));
      QMetaObject::invokeMethod(dialog, "accept");
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      said << box->text();
      box->accept();
    }
  });
  chooser.start();
  window->SavePicture();
  chooser.stop();
  ASSERT_EQ(offered.size(), 2);
  EXPECT_EQ(offered[1], "x.jpg");
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains(QString::fromUtf8("«x.jpg» говорит о другом формате"))) << said[0].toStdString();
  EXPECT_TRUE(said[0].contains(QString::fromUtf8("кончается на .png или .gif"))) << said[0].toStdString();
  EXPECT_EQ(plant::ReadPng(temporary.File("x.png")).pixels, Pixels(window->picture()));
  EXPECT_EQ(temporary.Entries(), std::vector<std::string>{"x.png"});
  std::remove(temporary.File("x.png").c_str());
}

// The save dialog under any locale says in Russian what it lists: its types, sizes and dates.
TEST_F(MainWindowTest, TheSaveDialogListsInRussian) {
  const std::string folder = temporary.File("Отпуск");
  const std::string file = temporary.File("old.png");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  std::ofstream(file) << "xy";
  const QDateTime modified(QDate(2026, 3, 5), QTime(10, 0));
  const timeval times[2] = {{static_cast<time_t>(modified.toSecsSinceEpoch()), 0}, {static_cast<time_t>(modified.toSecsSinceEpoch()), 0}};
  ASSERT_EQ(utimes(file.c_str(), times), 0);
  ASSERT_EQ(utimes(folder.c_str(), times), 0);

  QStringList header;
  std::map<QString, QStringList> rows;  // by name: size, type, date
  QElapsedTimer looking;
  QTimer reader;
  reader.setInterval(5);
  QObject::connect(&reader, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (!looking.isValid()) {
      dialog->setDirectory(QString::fromStdString(temporary.path()));
      looking.start();
    }
    // The list is filled beside the dialog: read it once both are there with their types.
    const QTreeView* view = dialog->findChild<QTreeView*>();
    const QAbstractItemModel* list = view->model();
    const QModelIndex top = view->rootIndex();
    rows.clear();
    for (int row = 0; row < list->rowCount(top); ++row) {
      QStringList columns;
      for (int column = 1; column < 4; ++column) columns << list->index(row, column, top).data().toString();
      rows[list->index(row, 0, top).data().toString()] = columns;
    }
    const bool read = rows.size() == 2 && !rows.begin()->second[1].isEmpty() && !rows.rbegin()->second[1].isEmpty();
    if (!read && looking.elapsed() < 60000) return;
    for (int column = 0; column < 4; ++column) header << list->headerData(column, Qt::Horizontal).toString();
    dialog->reject();
  });
  reader.start();
  window->SavePicture();
  reader.stop();
  EXPECT_EQ(header, (QStringList{"Имя", "Размер", "Тип", "Дата изменения"}));
  const std::map<QString, QStringList> expected{
      {"Отпуск", {"", "Папка", "05.03.2026 10:00"}},
      {"old.png", {"2 Б", "Изображение PNG", "05.03.2026 10:00"}},
  };
  EXPECT_EQ(rows, expected);
  std::remove(file.c_str());
  rmdir(folder.c_str());
}

// Two live presses, one stopped with Escape halfway, saved with Ctrl+S through the save dialog: the
// file's pixels are the window's, and its recipe alone draws them again. Ctrl+C copies them too.
TEST_F(MainWindowTest, KeepsStopsAndRedrawsWhatItShows) {
  window.emplace(Form1::Options{});  // the live clock
  window->show();
  ASSERT_EQ(PressWith(QString("2")).result, static_cast<int>(PressResult::kDrawn));
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);

  PressWith(QString("100000"), false);
  ASSERT_TRUE(WaitUntil([&] { return temporary.Entries().size() == 1; })) << "the crowns are growing";
  EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor);
  EXPECT_EQ(window->Command1->cursor().shape(), Qt::ArrowCursor);
  window->StopDrawing();
  EXPECT_FALSE(window->drawing());
  EXPECT_TRUE(temporary.Entries().empty()) << "stopping removes the scratch files";
  ASSERT_TRUE(WaitUntil([&] { return window->cursor().shape() == Qt::ArrowCursor; })) << "the drawing has ended";
  ASSERT_EQ(window->recipe().presses.size(), 2u);
  EXPECT_EQ(window->recipe().presses[1].ending, plant::PressEnding::kStopped);

  // Saved through the dialog, under the name it suggests in the folder chosen.
  const std::string saved = temporary.File("kept.png");
  QTimer chooser;
  chooser.setInterval(5);
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      EXPECT_TRUE(dialog->selectedFiles().value(0).contains(QRegularExpression("plant-\\d{8}-\\d{6}\\.png$")));
      dialog->selectFile(QString::fromStdString(saved));
      QMetaObject::invokeMethod(dialog, "accept");
    }
  });
  chooser.start();
  window->SavePicture();
  chooser.stop();
  const plant::DecodedPng file = plant::ReadPng(saved);
  EXPECT_EQ(file.pixels, Pixels(window->picture()));
  // Said in the window's language, the plural as Russian has it, and counts as whole numbers.
  const auto description = std::find_if(file.texts.begin(), file.texts.end(),
                                         [](const plant::PictureText& text) { return text.keyword == "Description"; });
  ASSERT_NE(description, file.texts.end());
  EXPECT_EQ(description->text.rfind("Растение, нарисованное в окне за 2 нажатия (кроны: 2, 100000), ", 0), 0u)
      << description->text;
  const plant::Recipe recipe = plant::RecipeOfPicture(saved);
  EXPECT_EQ(recipe, window->recipe());
  EXPECT_EQ(Replayed(recipe), file.pixels);
  std::remove(saved.c_str());

  window->CopyPicture();
  EXPECT_EQ(Pixels(QGuiApplication::clipboard()->image()), file.pixels);

  // The link plant-render gives for the same picture: the page and --replay draw it again.
  window->CopyLink();
  const plant::RecipeChecked<plant::Recipe> linked =
      plant::RecipeOfLink(QGuiApplication::clipboard()->text().toStdString(), window->recipe().program);
  ASSERT_TRUE(linked.value) << QGuiApplication::clipboard()->text().toStdString();
  EXPECT_EQ(*linked.value, window->recipe());
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), *plant::LinkOf(recipe, plant::kPageAddress).value);

  // The button works again at once, and the keys are where the tooltip says.
  EXPECT_EQ(PressWith(QString("1")).result, static_cast<int>(PressResult::kDrawn));
  QStringList keys;
  for (const QShortcut* shortcut : window->findChildren<QShortcut*>()) keys << shortcut->key().toString();
  for (const char* key : {"Ctrl+S", "Ctrl+C", "Ctrl+L", "Esc"}) {
    EXPECT_TRUE(keys.contains(key)) << key;
    EXPECT_TRUE(window->Command1->toolTip().contains(key)) << key;
  }
}

}  // namespace
