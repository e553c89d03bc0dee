#include "app/kept_picture.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "failure/framed_failure.h"
#include "picture/canvas_png.h"
#include "picture/growth_gif_file.h"
#include "picture/output_file.h"
#include "picture/recipe_png.h"
#include "press/picture_description.h"

QString KeptPicture::SuggestedPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return folder + "/plant-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".png";
}

namespace {

// A picture is kept in a regular file. Anything else there (a FIFO, a socket, a device) is refused:
// opening a FIFO that nobody reads would hold the window still until someone did.
std::optional<plant::Failure> NotARegularFile(const std::string& target) {
  struct stat status {};
  if (stat(target.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return std::nullopt;
  return S_ISDIR(status.st_mode) ? plant::SystemFailure(plant::Action::kWriteOutput, target, EISDIR)
                                 : plant::OwnFailure(plant::Action::kWriteOutput, target, plant::Reason::kNotRegularFile);
}

const char* const kPngFilter = "Рисунки PNG (*.png)";
const char* const kGifFilter = "Анимация роста GIF (*.gif)";

// While the growth is made: Escape stops it, and every other key, click and close waits, so that
// nothing else starts meanwhile.
class EscapeOnly : public QObject {
 public:
  explicit EscapeOnly(plant::StopSource& stop) : stop_(stop) { qApp->installEventFilter(this); }
  ~EscapeOnly() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stop_.request_stop();
        event->accept();  // taken here, so that no shortcut of the window fires
        return true;
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Close:
        event->ignore();
        return true;
      default:
        return false;
    }
  }

 private:
  plant::StopSource& stop_;
};

}  // namespace

std::optional<plant::Failure> KeptPicture::SaveGrowthWaiting(const QString& path, bool& stopped) {
  plant::StopSource stop;
  std::optional<plant::Failure> failure;
  QEventLoop waiting;
  EscapeOnly escape(stop);
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  saving_.stop = &stop;
  saving_.done.store(false);
  std::thread maker;
  try {
    maker = std::thread([&] {
      try {
        failure = SaveGrowth(path, stop.get_token());
      } catch (const std::bad_alloc&) {
        failure = plant::OwnFailure(plant::Action::kWriteOutput, path.toStdString(), plant::Reason::kOutOfMemory);
      }
      saving_.done.store(true);  // the growth's scratch files and temporary file are gone by now
      saving_.done.notify_all();
      QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
  } catch (const std::system_error& noThread) {
    saving_.stop = nullptr;
    QGuiApplication::restoreOverrideCursor();
    return plant::SystemFailure(plant::Action::kStartDrawing, {}, noThread.code().value());
  }
  waiting.exec();
  maker.join();
  saving_.stop = nullptr;
  QGuiApplication::restoreOverrideCursor();
  stopped = stop.stop_requested();
  return failure;
}

void KeptPicture::StopSaving() {
  if (saving_.stop == nullptr) return;
  saving_.stop->request_stop();
  saving_.done.wait(false);
}

bool KeptPicture::SaveAs(QWidget* parent) {
  QString filter;
  QString path = QFileDialog::getSaveFileName(parent, QString::fromUtf8("Сохранить рисунок"), SuggestedPath(),
                                              QString::fromUtf8(kPngFilter) + ";;" + QString::fromUtf8(kGifFilter), &filter);
  if (path.isEmpty()) return false;
  bool growth = path.endsWith(".gif", Qt::CaseInsensitive);
  if (!growth && filter == QString::fromUtf8(kGifFilter)) {
    // The growth asked for under the picture's suggested name: the name says GIF instead, and the
    // dialog asked about replacing the other name only.
    if (path.endsWith(".png", Qt::CaseInsensitive)) path.chop(4);
    path += ".gif";
    growth = true;
    const QString replace = QString::fromUtf8("Файл «%1» уже существует. Заменить его?").arg(QFileInfo(path).fileName());
    if (QFileInfo::exists(path) &&
        QMessageBox::question(parent, parent->windowTitle(), replace) != QMessageBox::Yes) {
      return false;
    }
  }
  bool stopped = false;
  const std::optional<plant::Failure> failure = growth ? SaveGrowthWaiting(path, stopped) : Save(path);
  if (stopped) return false;  // with Escape: nothing written, nothing to say
  if (!failure) return true;
  if (failure->action == plant::Action::kKeepRecipe) {
    QMessageBox::warning(parent, parent->windowTitle(),
                         QString::fromStdString(plant::FramedInRussian(plant::Interrupted::kRecipe, *failure)));
    return true;
  }
  QMessageBox::critical(parent, parent->windowTitle(),
                        QString::fromStdString(plant::FramedInRussian(plant::Interrupted::kSaving, *failure)));
  return false;
}

std::optional<plant::Failure> KeptPicture::Save(const QString& path) const {
  const std::string target = path.toStdString();
  if (std::optional<plant::Failure> refused = NotARegularFile(target)) return refused;
  const plant::PictureTexts texts = drawing_.TextsOfPicture(plant::PictureDescription(drawing_.recipe(), "в окне"));
  try {
    plant::OutputFile file(target);
    plant::WriteCanvasPng(file, canvas_, plant::PngMetadataOf(texts, drawing_.recipe().canvas.scale));
    file.Commit();
  } catch (const plant::Failed& failed) {
    return failed.failure();
  } catch (const std::bad_alloc&) {
    return plant::OwnFailure(plant::Action::kWriteOutput, target, plant::Reason::kOutOfMemory);
  }
  return texts.recipeLeftOut;
}

std::optional<plant::Failure> KeptPicture::SaveGrowth(const QString& path, plant::StopToken stop) const {
  const std::string target = path.toStdString();
  if (std::optional<plant::Failure> refused = NotARegularFile(target)) return refused;
  const plant::PictureTexts texts = drawing_.TextsOfPicture(plant::PictureDescription(drawing_.recipe(), "в окне"));
  if (texts.recipeLeftOut) {
    // The growth is drawn from the recipe: without it there is nothing to write.
    plant::Failure lost = *texts.recipeLeftOut;
    lost.action = plant::Action::kWriteOutput;
    lost.path = target;
    return lost;
  }
  plant::PressSettings settings;
  settings.stop = stop;
  try {
    plant::OutputFile file(target);
    return plant::WriteGrowth(file, drawing_.recipe(), target, texts, {}, settings, std::nullopt);
  } catch (const plant::Failed& failed) {
    return failed.failure();
  }
}

void KeptPicture::Copy(const QImage& picture) {
  QGuiApplication::clipboard()->setImage(picture.convertToFormat(QImage::Format_RGB32));
}
