#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "canvas/raster_canvas.h"
#include "press/drawing.h"
#include "support/gif_reader.h"
#include "support/png_reader.h"
#include "support/process.h"
#include "support/temporary_directory.h"

namespace {

using plant::testing::CommandRun;
using plant::testing::DecodedGif;
using plant::testing::ReadGif;
using plant::testing::TemporaryDirectory;

CommandRun Render(const std::string& arguments) { return plant::testing::RunCommand(std::string(PLANT_RENDER) + " " + arguments); }

std::vector<char> Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The growth ends on the still picture pixel for pixel, and draws it again, dot for dot.
TEST(GrowthAnimation, EndsOnTheStillPictureAndReplaysIt) {
  TemporaryDirectory temporary;
  const std::string press = "--answer 2 --clock 43200.25 --size 1024x625";
  const CommandRun still = Render(press + " --digest -o " + temporary.File("still.png"));
  ASSERT_EQ(still.status, 0) << still.out;
  const CommandRun growth = Render(press + " --animation " + temporary.File("growth.gif"));
  ASSERT_EQ(growth.status, 0) << growth.out;

  const DecodedGif gif = ReadGif(temporary.File("growth.gif"));
  const plant::DecodedPng picture = plant::ReadPng(temporary.File("still.png"));
  ASSERT_EQ(gif.width, 1024);
  ASSERT_EQ(gif.height, 625);
  ASSERT_GT(gif.frames.size(), 100u);  // the leaves grow in many steps, not a few jumps
  EXPECT_TRUE(gif.frames.back() == picture.pixels);
  EXPECT_FALSE(gif.loops);
  // Eight seconds in all, give or take the shortest frames' rounding up, and two of them on the
  // finished picture.
  const int total = std::accumulate(gif.centiseconds.begin(), gif.centiseconds.end(), 0);
  EXPECT_NEAR(total, 800, 40);
  EXPECT_EQ(gif.centiseconds.back(), 200);

  const CommandRun replayed = Render("--replay " + temporary.File("growth.gif") + " --digest");
  ASSERT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_EQ(replayed.out, still.out);
  // And its own growth again, frame for frame.
  ASSERT_EQ(Render("--replay " + temporary.File("growth.gif") + " --animation " + temporary.File("again.gif")).status, 0);
  const DecodedGif again = ReadGif(temporary.File("again.gif"));
  EXPECT_TRUE(again.frames == gif.frames);
  EXPECT_EQ(again.centiseconds, gif.centiseconds);
}

// Pixels drawn dot by dot in the press's order that say, after every dot, whether they now look
// as the next frame does: each frame must be met in turn, so each is the picture after some
// number of first dots. Only the pixels around a dot can change, so only those are compared again.
class PrefixWatch {
 public:
  PrefixWatch(int width, int height, const std::vector<std::vector<std::uint32_t>>& frames)
      : raster_(width, height), frames_(frames) {
    Advance();
  }
  void SetPenWidth(std::int16_t width) {
    raster_.SetPenWidth(width);
    reach_ = width + 1;
  }
  void SetPenColour(plant::Rgb colour) { raster_.SetPenColour(colour); }
  void PlotPoint(float x, float y) {
    const int column = static_cast<int>(x / 15), row = static_cast<int>(y / 15);
    if (!(x > -kMargin && y > -kMargin && column < raster_.width() + reach_ && row < raster_.height() + reach_)) {
      raster_.PlotPoint(x, y);
      return;
    }
    mismatches_ -= Mismatches(column, row);
    raster_.PlotPoint(x, y);
    mismatches_ += Mismatches(column, row);
    if (mismatches_ == 0) Advance();
  }
  std::size_t framesMet() const { return met_; }

 private:
  static constexpr float kMargin = 15 * 8;
  std::uint32_t Shown(std::size_t at) const {
    const plant::Rgb colour = plant::RasterCanvas::ColourOf(raster_.pixels()[at]);
    return 0xFF000000u | (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue;
  }
  long Mismatches(int column, int row) const {
    if (met_ == frames_.size()) return 0;
    long count = 0;
    for (int r = std::max(0, row - reach_); r <= std::min(raster_.height() - 1, row + reach_); ++r) {
      for (int c = std::max(0, column - reach_); c <= std::min(raster_.width() - 1, column + reach_); ++c) {
        const std::size_t at = static_cast<std::size_t>(r) * raster_.width() + c;
        count += Shown(at) != frames_[met_][at];
      }
    }
    return count;
  }
  // Frames already equal to the pixels are met; the next one's differences are counted whole.
  void Advance() {
    while (met_ < frames_.size()) {
      mismatches_ = 0;
      for (std::size_t at = 0; at < frames_[met_].size(); ++at) mismatches_ += Shown(at) != frames_[met_][at];
      if (mismatches_ != 0) return;
      ++met_;
    }
  }

  plant::RasterCanvas raster_;
  const std::vector<std::vector<std::uint32_t>>& frames_;
  int reach_ = 2;
  long mismatches_ = 0;
  std::size_t met_ = 0;
};

TEST(GrowthAnimation, EveryFrameIsThePictureAfterTheFirstDots) {
  TemporaryDirectory temporary;
  const CommandRun growth = Render("--answer 3 --clock 43200.25 --size 320x240 --duration 3 --animation " + temporary.File("g.gif"));
  ASSERT_EQ(growth.status, 0) << growth.out;
  const DecodedGif gif = ReadGif(temporary.File("g.gif"));
  ASSERT_GT(gif.frames.size(), 20u);

  PrefixWatch watch(320, 240, gif.frames);
  plant::Drawing drawing("test", {320, 240, 1});
  plant::PressSettings settings;
  settings.frozenClock = 43200.25f;
  ASSERT_EQ(drawing.Press(watch, 3, settings).result, plant::PressResult::kDrawn);
  EXPECT_EQ(watch.framesMet(), gif.frames.size());
}

// A GIF whose recipe is missing, damaged or cut short is refused in words, and nothing drawn.
TEST(GrowthAnimation, RefusesAGifWithoutATrustworthyRecipe) {
  TemporaryDirectory temporary;
  ASSERT_EQ(Render("--answer 1 --clock 43200.25 --size 200x150 --duration 2 --animation " + temporary.File("g.gif")).status, 0);
  const std::vector<char> whole = Bytes(temporary.File("g.gif"));
  const auto recipeAt = std::search(whole.begin(), whole.end(), std::begin("canvas 200x150"), std::end("canvas 200x150") - 1);
  ASSERT_NE(recipeAt, whole.end());

  std::vector<char> damaged = whole;
  damaged[recipeAt - whole.begin() + 7] = '0';  // canvas 000x150: a number written as no recipe writes it
  std::vector<char> anonymous = whole;
  for (auto at = anonymous.begin(); (at = std::search(at, anonymous.end(), std::begin("PLANTTXT"), std::end("PLANTTXT") - 1)) != anonymous.end();) {
    *at++ = 'X';
  }
  const struct {
    std::string name;
    std::vector<char> bytes;
    std::string says;
  } cases[] = {
      {"damaged.gif", damaged, "damaged recipe"},
      {"anonymous.gif", anonymous, "carries no plant recipe"},
      {"cut.gif", std::vector<char>(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)), "ends early"},
      {"header.gif", std::vector<char>(whole.begin(), whole.begin() + 8), "ends early"},
  };
  for (const auto& c : cases) {
    Write(temporary.File(c.name), c.bytes);
    const CommandRun run = Render("--replay " + temporary.File(c.name) + " --digest");
    EXPECT_EQ(run.status, 2) << c.name << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.name << "\n" << run.out;
  }
}

TEST(GrowthAnimation, OptionsAndLooping) {
  TemporaryDirectory temporary;
  const struct {
    std::string arguments;
    std::string says;
  } refused[] = {
      {"-a 1 --animation x.png", "--animation writes GIF only"},
      {"-a 1 --digest --duration 3", "say --animation too"},
      {"-a 1 --digest --loop", "say --animation too"},
      {"-a 1 --animation x.gif --duration 0.5", "--duration takes seconds from 1 to 600"},
      {"-a 1 --animation x.gif --duration 3s", "--duration takes seconds"},
      {"-a 1 --animation - --digest", "where --animation writes too"},
      {"-a 1 --animation x.gif --trace x.gif", "name the same file"},
      {"-a 1 --animation ''", "--animation needs a file name"},
  };
  for (const auto& c : refused) {
    const CommandRun run = Render(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << "\n" << run.out;
  }
  ASSERT_EQ(Render("-a 1 --clock 1 --size 200x150 --duration 2 --loop --animation " + temporary.File("l.gif")).status, 0);
  const DecodedGif gif = ReadGif(temporary.File("l.gif"));
  EXPECT_TRUE(gif.loops);
  EXPECT_EQ(gif.centiseconds.back(), 50);
  EXPECT_NEAR(std::accumulate(gif.centiseconds.begin(), gif.centiseconds.end(), 0), 200, 20);

  // Many crowns, a frame due at every level of each: the growth still takes the time asked, in
  // frames of at least 2 hundredths.
  ASSERT_EQ(Render("-a 150 --clock 1 --size 200x150 --duration 2 --animation " + temporary.File("m.gif")).status, 0);
  const DecodedGif many = ReadGif(temporary.File("m.gif"));
  EXPECT_LE(many.frames.size(), 80u);
  EXPECT_NEAR(std::accumulate(many.centiseconds.begin(), many.centiseconds.end(), 0), 200, 20);
}

}  // namespace
