#include "app/view_redraw.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

#include "canvas/raster_canvas.h"
#include "support/temporary_directory.h"

namespace {

// Where a view cannot be drawn again, nothing is drawn and the window's words say why: the recipe
// lost, or the scratch files' directory not to be made.
TEST(ViewRedraw, WhatCannotBeDrawnAgainIsSaid) {
  plant::testing::TemporaryDirectory temporary;
  plant::Drawing lost("plant", {300, 200, 1});
  lost.GoOnFrom(12345, std::nullopt);  // as a window used past what a recipe holds
  plant::Drawing kept("plant", {300, 200, 1});
  plant::RasterCanvas whole(300, 200);
  {
    plant::testing::TmpdirWithin tmpdir(temporary.path());
    ASSERT_FALSE(kept.Press(whole, 1, {}).failure);
  }
  const struct {
    const char* what;
    const plant::Drawing& drawing;
    std::string tmpdir;
    const char* says;
  } cases[] = {
      {"the recipe lost", lost, temporary.path(), "перерос пределы, в которых рецепт читается"},
      {"no scratch directory", kept, "/nonexistent/scratch", "Не удалось создать рабочий каталог в /nonexistent/scratch"},
  };
  for (const auto& c : cases) {
    plant::testing::TmpdirWithin tmpdir(c.tmpdir);
    const ViewRedraw::Drawn drawn = ViewRedraw::Draw(c.drawing, {4, 100, 80, 200, 150}, {});
    ASSERT_TRUE(drawn.failure) << c.what;
    EXPECT_TRUE(drawn.image.isNull()) << c.what;
    const QString said = ViewRedraw::WhyNotSharp(*drawn.failure);
    EXPECT_TRUE(said.startsWith(QString::fromUtf8("Рисунок только увеличен: чётко его не перерисовать.\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
  }
  EXPECT_TRUE(temporary.Entries().empty());
}

// On its thread, a redraw superseded stops with nothing kept and no scratch file left; one left to
// finish holds its view's pixels as the core draws that view.
TEST(ViewRedraw, ASupersededRedrawStopsAndAFinishedOneHoldsItsView) {
  plant::testing::TemporaryDirectory temporary;
  plant::testing::TmpdirWithin tmpdir(temporary.path());
  plant::RasterCanvas whole(400, 300);
  auto drawing = std::make_shared<plant::Drawing>("plant", plant::CanvasSize{400, 300, 1});
  plant::PressSettings frozen;
  frozen.frozenClock = 43200.25f;
  ASSERT_FALSE(drawing->Press(whole, 300, frozen).failure);
  const plant::View view{8, 1800, 1200, 640, 480};  // about the stem, among the leaves

  ViewRedraw redraw;
  for (const bool superseded : {true, false}) {
    std::promise<ViewRedraw::Drawn> ended;
    redraw.Start(drawing, view, [&](ViewRedraw::Drawn drawn) { ended.set_value(std::move(drawn)); });
    if (superseded) redraw.Supersede();
    const ViewRedraw::Drawn drawn = ended.get_future().get();
    redraw.Join();
    EXPECT_EQ(drawn.ticket, redraw.ticket());
    EXPECT_TRUE(temporary.Entries().empty()) << superseded;
    EXPECT_FALSE(drawn.failure) << superseded;
    EXPECT_EQ(drawn.stopped, superseded);
    if (superseded) continue;
    plant::RasterCanvas expected(400, 300, view);
    plant::Drawing replaying("plant-render", drawing->recipe().canvas);
    ASSERT_FALSE(replaying.Replay(expected, drawing->recipe(), "the picture", {}).failure);
    ASSERT_EQ(drawn.image.size(), QSize(640, 480));
    int differing = 0, painted = 0;
    for (int row = 0; row < 480; ++row) {
      for (int column = 0; column < 640; ++column) {
        const plant::Rgb colour = expected.colour(column, row);
        differing += drawn.image.pixel(column, row) != qRgb(colour.red, colour.green, colour.blue);
        painted += expected.pixel(column, row) != plant::RasterCanvas::kWhite;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(painted, 1000) << "the view holds some of the plant";
  }
}

}  // namespace

