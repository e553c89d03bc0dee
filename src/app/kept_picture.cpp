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
#include <QWindow>

#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "app/qt_in_russian.h"
#include "failure/framed_failure.h"
#include "picture/canvas_png.h"
#include "picture/growth_gif_file.h"
#include "picture/output_file.h"
#include "picture/recipe_png.h"
#include "press/option_rules.h"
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

// While the growth is made: Escape stops it, a close of the window stops it and is kept until its
// files are gone, and every other key and click waits, so that nothing else starts meanwhile.
class EscapeOnly : public QObject {
 public:
  EscapeOnly(plant::StopSource& stop, QWidget* window) : stop_(stop), window_(window) { qApp->installEventFilter(this); }
  ~EscapeOnly() override { qApp->removeEventFilter(this); }

  bool closeAsked() const { return closeAsked_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stop_.request_stop();
        event->accept();  // taken here, so that no shortcut of the window fires
        return true;
      case QEvent::Close:
        // The window manager's close comes to the window's QWindow, QWidget::close to the widget.
        if (watched == window_ || watched == window_->windowHandle()) {
          closeAsked_ = true;
          stop_.request_stop();
        }
        event->ignore();
        return true;
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        event->ignore();
        return true;
      default:
        return false;
    }
  }

 private:
  plant::StopSource& stop_;
  QWidget* window_;
  bool closeAsked_ = false;
};

// Qt's own save dialog, as QFileDialog::getSaveFileName shows it, its sizes and dates in Russian;
// `path` and `filter` are what it shows first and what was chosen. False when it was cancelled.
bool AskWhere(QWidget* parent, QString& path, QString& filter) {
  QFileDialog dialog(parent, QString::fromUtf8("Сохранить рисунок"), QFileInfo(path).absolutePath(),
                     QString::fromUtf8(kPngFilter) + ";;" + QString::fromUtf8(kGifFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.selectNameFilter(filter);
  dialog.selectFile(path);  // after the type, which gives the name its own extension
  dialog.setProxyModel(NewFileListInRussian());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().constFirst();
  filter = dialog.selectedNameFilter();
  return true;
}

}  // namespace

KeptPicture::Waited KeptPicture::SaveGrowthWaiting(QWidget* window, const QString& path) {
  plant::StopSource stop;
  Waited waited;
  QEventLoop waiting;
  EscapeOnly escape(stop, window);
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  saving_.stop = &stop;
  saving_.done.store(false);
  std::thread maker;
  try {
    maker = std::thread([&] {
      try {
        waited.failure = SaveGrowth(path, stop.get_token());
      } catch (const std::bad_alloc&) {
        waited.failure = plant::OwnFailure(plant::Action::kWriteOutput, path.toStdString(), plant::Reason::kOutOfMemory);
      }
      saving_.done.store(true);  // the growth's scratch files and temporary file are gone by now
      saving_.done.notify_all();
      QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
  } catch (const std::system_error& noThread) {
    saving_.stop = nullptr;
    QGuiApplication::restoreOverrideCursor();
    waited.failure = plant::SystemFailure(plant::Action::kStartDrawing, {}, noThread.code().value());
    return waited;
  }
  waiting.exec();
  maker.join();
  saving_.stop = nullptr;
  QGuiApplication::restoreOverrideCursor();
  waited.stopped = stop.stop_requested();
  waited.closeAsked = escape.closeAsked();
  return waited;
}

void KeptPicture::StopSaving() {
  if (saving_.stop == nullptr) return;
  saving_.stop->request_stop();
  saving_.done.wait(false);
}

std::optional<KeptPicture::SavedAs> KeptPicture::NameAsSaved(QString chosen, bool growthChosen) {
  const std::string name = chosen.toStdString();
  if (plant::NamesAnotherFormat(name, ".png") && plant::NamesAnotherFormat(name, ".gif")) return std::nullopt;
  const std::string extension = plant::ExtensionOf(name);
  if (extension == ".gif") return SavedAs{chosen, true};
  if (extension == ".png") {
    if (!growthChosen) return SavedAs{chosen, false};
    chosen.chop(4);  // the growth chosen under the picture's suggested name: the name says GIF instead
  }
  return SavedAs{chosen + (growthChosen ? ".gif" : ".png"), growthChosen};
}

bool KeptPicture::SaveAs(QWidget* parent) {
  QString path = SuggestedPath();
  QString filter = QString::fromUtf8(kPngFilter);
  std::optional<SavedAs> saved;
  while (!saved) {
    if (!AskWhere(parent, path, filter)) return false;
    saved = NameAsSaved(path, filter == QString::fromUtf8(kGifFilter));
    if (!saved) {
      QMessageBox::warning(parent, parent->windowTitle(),
                           QString::fromUtf8("Имя «%1» говорит о другом формате: рисунок сохраняется только в PNG, "
                                             "а его рост — только в GIF. Дайте имя, которое кончается на .png или .gif.")
                               .arg(QFileInfo(path).fileName()));
    }
  }
  // The dialog asked about replacing the name it was given, not the one saved.
  const QString replace = QString::fromUtf8("Файл «%1» уже существует. Заменить его?").arg(QFileInfo(saved->path).fileName());
  if (saved->path != path && QFileInfo::exists(saved->path) &&
      QMessageBox::question(parent, parent->windowTitle(), replace) != QMessageBox::Yes) {
    return false;
  }
  std::optional<plant::Failure> failure;
  if (saved->growth) {
    QWidget* window = parent->window();
    const Waited waited = SaveGrowthWaiting(window, saved->path);
    if (waited.closeAsked) {
      window->close();  // its growth and the growth's files are gone: nothing holds it now
      return false;
    }
    if (waited.stopped) return false;  // with Escape: nothing written, nothing to say
    failure = waited.failure;
  } else {
    failure = Save(saved->path);
  }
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
