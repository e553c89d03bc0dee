#include "press/drawing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <new>
#include <string>

#include "canvas/raster_canvas.h"
#include "support/temporary_directory.h"

namespace plant {
namespace {

bool SamePixels(const RasterCanvas& a, const RasterCanvas& b) {
  return std::equal(a.pixels(), a.pixels() + static_cast<std::size_t>(a.width()) * a.height(), b.pixels());
}

bool CarriesRecipe(const PictureTexts& picture) {
  for (const auto& [keyword, text] : picture.texts) {
    if (keyword == kRecipeKeyword) return true;
  }
  return false;
}

// A canvas that runs out of memory at its nth dot: something no replay can repeat.
struct FailingCanvas {
  void SetPenWidth(std::int16_t width) { inner.SetPenWidth(width); }
  void SetPenColour(Rgb colour) { inner.SetPenColour(colour); }
  void PlotPoint(float x, float y) {
    if (++dots == failAt) throw std::bad_alloc();
    inner.PlotPoint(x, y);
  }
  RasterCanvas inner{64, 48};
  long dots = 0, failAt = 0;
};

class DrawingTest : public ::testing::Test {
 protected:

  testing::TemporaryDirectory temporary;
  testing::TmpdirWithin tmpdir{temporary.path()};
};

// The presses of one drawing, its recipe replayed by another: the same pixels, the same generator
// after them, and the recipe taken over whole.
TEST_F(DrawingTest, APressedPictureReplaysExactlyFromItsRecipe) {
  RasterCanvas pressed(200, 150, 2), replayed(200, 150, 2);
  Drawing original("plant test", {200, 150, 2});
  PressSettings live;  // the live clock: the recipe records its readings
  ASSERT_EQ(original.Press(pressed, 2, live).result, PressResult::kDrawn);
  StopSource stop;
  PressSettings stopping;
  stopping.stop = stop.get_token();
  stopping.onCheckpoint = [&](const CheckpointReached& reached) {
    if (reached.number == kPlantBodyCheckpoints + 2) stop.request_stop();
  };
  ASSERT_EQ(original.Press(pressed, 3, stopping).result, PressResult::kStopped);
  ASSERT_EQ(original.recipe().presses.size(), 2u);

  Drawing again("plant-render test", {1, 1, 1});
  std::vector<std::size_t> begun;
  PressSettings counting;
  counting.onPress = [&](std::size_t n, double) { begun.push_back(n); };
  const ReplayOutcome outcome = again.Replay(replayed, original.recipe(), "pressed.png", counting);
  ASSERT_FALSE(outcome.failure) << outcome.failure->detail;
  EXPECT_TRUE(SamePixels(pressed, replayed));
  EXPECT_EQ(begun, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(again.generator().state(), original.generator().state());
  EXPECT_EQ(again.recipe().presses, original.recipe().presses);
  EXPECT_EQ(again.recipe().program, "plant-render test");
  EXPECT_TRUE(temporary.Entries().empty());
}

// A recipe that does not draw as recorded is refused, naming the press, and changes nothing.
TEST_F(DrawingTest, ARecipeThatDoesNotDrawAsRecordedChangesNothing) {
  RasterCanvas canvas(64, 48);
  Drawing original("plant test", {64, 48, 1});
  PressSettings frozen;
  frozen.frozenClock = 43200.25f;
  original.Press(canvas, 1, frozen);
  original.Press(canvas, 1, frozen);
  Recipe tampered = original.recipe();
  tampered.presses[1].clock[0].count += 1;

  Drawing other("plant test", {64, 48, 1});
  other.Press(canvas, 1, frozen);
  const Recipe before = other.recipe();
  const std::uint64_t state = other.generator().state();
  const ReplayOutcome outcome = other.Replay(canvas, tampered, "tampered.png", {});
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->action, Action::kReplayPicture);
  EXPECT_EQ(outcome.failure->reason, Reason::kNotDrawnAsRecorded);
  EXPECT_EQ(outcome.failure->number, 2);
  EXPECT_EQ(outcome.failure->path, "tampered.png");
  EXPECT_EQ(other.recipe(), before);
  EXPECT_EQ(other.generator().state(), state);
}

// What a saved picture carries: its maker, its description and its recipe; once a press ended in a
// way no replay repeats, or the drawing went on from a frame without its recipe, the recipe is left
// out and the reason said.
TEST_F(DrawingTest, APictureCarriesItsRecipeUntilItIsLost) {
  Drawing drawing("plant test", {64, 48, 1});
  PressSettings frozen;
  frozen.frozenClock = 43200.25f;
  RasterCanvas canvas(64, 48);
  drawing.Press(canvas, 1, frozen);
  PictureTexts kept = drawing.TextsOfPicture("described");
  ASSERT_EQ(kept.texts.size(), 3u);
  EXPECT_EQ(kept.texts[0], (PictureText{"Software", "plant test"}));
  EXPECT_EQ(kept.texts[1], (PictureText{"Description", "described"}));
  EXPECT_EQ(ReadRecipe(kept.texts[2].text).value, drawing.recipe());
  EXPECT_FALSE(kept.recipeLeftOut);

  FailingCanvas failing;
  failing.failAt = 1000;
  EXPECT_THROW(drawing.Press(failing, 1, frozen), std::bad_alloc);
  kept = drawing.TextsOfPicture("described");
  EXPECT_FALSE(CarriesRecipe(kept));
  ASSERT_TRUE(kept.recipeLeftOut);
  EXPECT_EQ(kept.recipeLeftOut->reason, Reason::kUnrepeatableEnding);
  EXPECT_EQ(kept.recipeLeftOut->number, 2);
  EXPECT_TRUE(temporary.Entries().empty()) << "the failed press left its scratch files";

  Drawing goneOn("plant test", {64, 48, 1});
  goneOn.GoOnFrom(drawing.generator().state(), std::nullopt);
  EXPECT_FALSE(CarriesRecipe(goneOn.TextsOfPicture("described")));
  goneOn.GoOnFrom(drawing.generator().state(), Recipe{"elsewhere", {64, 48, 1}, {}});
  EXPECT_EQ(goneOn.recipe().program, "plant test");
}

TEST(AskedByTest, AnAnswerStartsADrawingOrEndsAtOnce) {
  const struct {
    const char* answer;
    PressResult endsAs;
    double crowns;
  } cases[] = {{"3", PressResult::kDrawn, 3},         {" -3,7 ", PressResult::kDrawn, 3},
               {"", PressResult::kNothingToDraw, 0},  {"0.9", PressResult::kNothingToDraw, 0},
               {"abc", PressResult::kNotANumber, 0}, {"1e400", PressResult::kNotANumber, 0}};
  for (const auto& c : cases) {
    const PressAsked asked = AskedBy(c.answer);
    EXPECT_EQ(asked.endsAs, c.endsAs) << c.answer;
    EXPECT_EQ(asked.IterationCount, c.crowns) << c.answer;
    EXPECT_EQ(asked.draws(), c.crowns >= 1) << c.answer;
  }
}

}  // namespace
}  // namespace plant
