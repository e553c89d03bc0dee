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
#include <cstring>
#include <exception>
#include <string>

#include "app/russian_failure.h"
#include "picture/canvas_png.h"
#include "picture/output_file.h"
#include "picture/recipe_png.h"

namespace {

const std::string kProgram = std::string("plant ") + PLANT_VERSION;

std::string Description(const plant::Recipe& recipe) {
  std::string answers;
  for (const plant::PressRecord& press : recipe.presses) {
    char count[32];
    std::snprintf(count, sizeof count, "%.17g", press.IterationCount);
    answers += (answers.empty() ? "" : ", ") + std::string(count);
  }
  const auto& canvas = recipe.canvas;
  return "A plant drawn in the window by " + std::to_string(recipe.presses.size()) + " presses (crowns: " +
         (answers.empty() ? "none" : answers) + "), " + std::to_string(canvas.width) + "x" +
         std::to_string(canvas.height) + " logical pixels at scale " + std::to_string(canvas.scale);
}

}  // namespace

KeptPicture::KeptPicture(const plant::RasterCanvas& canvas, plant::CanvasSize logical) : canvas_(canvas) {
  recipe_.program = kProgram;
  recipe_.canvas = logical;
}

QString KeptPicture::SuggestedPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return folder + "/plant-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".png";
}

bool KeptPicture::SaveAs(QWidget* parent) {
  const QString path = QFileDialog::getSaveFileName(parent, QString::fromUtf8("Сохранить рисунок"), SuggestedPath(),
                                                    QString::fromUtf8("Рисунки PNG (*.png)"));
  if (path.isEmpty()) return false;
  QString failure;
  if (Save(path, failure)) return true;
  QMessageBox::critical(parent, parent->windowTitle(), QString::fromUtf8("Рисунок не сохранён.\n") + failure);
  return false;
}

bool KeptPicture::Save(const QString& path, QString& failure) const {
  try {
    // A picture is kept in a regular file. Anything else there (a FIFO, a socket, a device) is
    // refused: opening a FIFO that nobody reads would hold the window still until someone did.
    const std::string target = path.toStdString();
    struct stat status {};
    if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      throw plant::OutputError("Cannot write " + target + ": " +
                               (S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "it is not a regular file"));
    }
    plant::OutputFile file(target);
    plant::WriteCanvasPng(file, canvas_, plant::PictureMetadata(kProgram, Description(recipe_), recipe_));
    file.Commit();
    return true;
  } catch (const std::exception& error) {
    failure = QString::fromStdString(InRussian(error.what()));
    return false;
  }
}

void KeptPicture::Copy(const QImage& picture) {
  QGuiApplication::clipboard()->setImage(picture.convertToFormat(QImage::Format_RGB32));
}
