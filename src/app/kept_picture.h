#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <atomic>
#include <optional>

#include "canvas/raster_canvas.h"
#include "failure/failure.h"
#include "numeric/stop_request.h"
#include "press/drawing.h"

// What a person keeps of the window's picture: the picture saved as a PNG that carries its recipe
// (every press since the window opened, so that plant-render --replay draws it again exactly), or
// its growth as an animated GIF that carries the same; or the picture copied to the clipboard.
class KeptPicture {
 public:
  KeptPicture(const plant::RasterCanvas& canvas, const plant::Drawing& drawing) : canvas_(canvas), drawing_(drawing) {}

  // Asks where, in Qt's save dialog, and writes the canvas there at its device resolution, or its
  // growth. Says in a message any failure, and a recipe the picture is kept without; false if
  // nothing was written. A close of the window while the growth is made stops it, and closes the
  // window once its files are gone.
  bool SaveAs(QWidget* parent);
  // What a name chosen in the save dialog saves: the format its extension says, .png for the
  // picture or .gif for its growth, as in plant-render; without an extension, the type chosen in
  // the dialog, whose extension it is given. Nothing when the extension says another format.
  struct SavedAs {
    QString path;
    bool growth = false;
  };
  static std::optional<SavedAs> NameAsSaved(QString chosen, bool growthChosen);
  // Writes the canvas to `path`. What it meets is returned: Action::kKeepRecipe when the picture was
  // written without its recipe, any other action when nothing was written.
  std::optional<plant::Failure> Save(const QString& path) const;
  // Writes the growth of the picture to `path` as an animated GIF, drawn again from its recipe
  // (which a picture that lost its recipe cannot be: that failure is said). A stop leaves no file.
  // What the window shows is not touched.
  std::optional<plant::Failure> SaveGrowth(const QString& path, plant::StopToken stop) const;
  // A name for today's picture, in the user's pictures folder: plant-YYYYMMDD-HHMMSS.png.
  static QString SuggestedPath();

  static void Copy(const QImage& picture);

  // Stops a growth being saved, and waits until its drawing has removed its scratch files and its
  // temporary file: a signal ends the window only then.
  void StopSaving();

 private:
  // SaveGrowth beside the window, which stays as it is, shows a busy pointer and takes only
  // Escape and a close of the window, either of which stops it.
  struct Waited {
    std::optional<plant::Failure> failure;
    bool stopped = false;     // nothing was written
    bool closeAsked = false;  // the window is to close
  };
  Waited SaveGrowthWaiting(QWidget* window, const QString& path);

  const plant::RasterCanvas& canvas_;
  const plant::Drawing& drawing_;  // its recipe: every press since the window opened
  struct Saving {
    plant::StopSource* stop = nullptr;  // the growth being saved, if one is
    std::atomic<bool> done{true};
  } saving_;
};
