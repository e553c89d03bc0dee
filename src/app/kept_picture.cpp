#include "app/kept_picture.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <string>

#include "failure/framed_failure.h"
#include "picture/canvas_png.h"
#include "picture/output_file.h"
#include "picture/recipe_png.h"
#include "press/picture_description.h"

QString KeptPicture::SuggestedPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return folder + "/plant-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".png";
}

bool KeptPicture::SaveAs(QWidget* parent) {
  const QString path = QFileDialog::getSaveFileName(parent, QString::fromUtf8("Сохранить рисунок"), SuggestedPath(),
                                                    QString::fromUtf8("Рисунки PNG (*.png)"));
  if (path.isEmpty()) return false;
  const std::optional<plant::Failure> failure = Save(path);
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
  // A picture is kept in a regular file. Anything else there (a FIFO, a socket, a device) is
  // refused: opening a FIFO that nobody reads would hold the window still until someone did.
  const std::string target = path.toStdString();
  struct stat status {};
  if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    return S_ISDIR(status.st_mode) ? plant::SystemFailure(plant::Action::kWriteOutput, target, EISDIR)
                                   : plant::OwnFailure(plant::Action::kWriteOutput, target, plant::Reason::kNotRegularFile);
  }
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

void KeptPicture::Copy(const QImage& picture) {
  QGuiApplication::clipboard()->setImage(picture.convertToFormat(QImage::Format_RGB32));
}
