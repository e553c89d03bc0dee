#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "canvas/raster_canvas.h"
#include "press/recipe.h"

// What a person keeps of the window's picture: the picture saved as a PNG that carries its recipe
// (every press since the window opened, so that plant-render --replay draws it again exactly), or
// copied to the clipboard as an image.
class KeptPicture {
 public:
  KeptPicture(const plant::RasterCanvas& canvas, plant::CanvasSize logical);

  // Every press that drew, stopped or failed, in order: the generator carries over between them.
  void Add(plant::PressRecord press) { recipe_.presses.push_back(std::move(press)); }
  const plant::Recipe& recipe() const { return recipe_; }

  // Asks where, in the platform's save dialog, and writes the canvas there at its device resolution.
  // Says any failure in a message; false if nothing was written.
  bool SaveAs(QWidget* parent);
  bool Save(const QString& path, QString& failure) const;
  // A name for today's picture, in the user's pictures folder: plant-YYYYMMDD-HHMMSS.png.
  static QString SuggestedPath();

  static void Copy(const QImage& picture);

 private:
  const plant::RasterCanvas& canvas_;
  plant::Recipe recipe_;
};
