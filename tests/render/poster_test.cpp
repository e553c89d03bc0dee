#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/png_reader.h"
#include "support/process.h"
#include "support/temporary_directory.h"

namespace {

plant::testing::CommandRun RenderWith(const std::string& arguments) {
  return plant::testing::RunCommand(std::string(PLANT_RENDER) + " " + arguments);
}

// Runs the renderer itself, its error output into `errors`; its exit status and peak memory (KiB).
std::pair<int, long> RenderMeasured(const std::vector<std::string>& arguments, const std::string& errors) {
  std::vector<char*> argv{const_cast<char*>(PLANT_RENDER)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, PLANT_RENDER, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {-1, 0};
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

struct Rect {
  int left, top, width, height;
  std::string Text() const {
    return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) + "x" + std::to_string(height);
  }
};

// A poster of 32000 x 22400 device pixels (the 800 x 560 drawing area at scale 40) is too large to
// hold, so it is drawn in bands of rows, each drawn again from the recipe: the renderer stays under
// 256 MB, every rectangle of it is what --view draws there, and its recipe replays at any scale.
TEST(PlantRender, APosterIsDrawnInBandsInBoundedMemoryAndExactly) {
  plant::testing::TemporaryDirectory temporary;
  const std::string frozen = "--answer 1 --clock 43200.25 --size 800x560";
  const std::string poster = temporary.File("poster.png");
  const std::string said = temporary.File("said.txt");
  const auto [status, peakKiB] = RenderMeasured({"--answer", "1", "--clock", "43200.25", "--size", "800x560", "--scale", "40",
                                                 "--progress", "--output", poster},
                                                said);
  std::ifstream saidFile(said);
  const std::string progress{std::istreambuf_iterator<char>(saidFile), {}};
  ASSERT_EQ(status, 0) << progress;
  EXPECT_NE(progress.find("band 11 of 11"), std::string::npos) << "its progress counts the bands";
  EXPECT_LE(peakKiB, 256 * 1000) << "peak memory within 256 MB";

  // Rectangles: a blossom of the crown, a leaf's fringe, and one across the first bands' seam
  // (2097 rows a band at this width).
  const Rect rects[] = {{15000, 9000, 900, 700}, {16800, 16000, 640, 480}, {10000, 2000, 3000, 200}};
  std::vector<plant::DecodedPng> views;
  for (const Rect& rect : rects) {
    const std::string file = temporary.File("view.png");
    ASSERT_EQ(RenderWith(frozen + " --scale 40 --view " + rect.Text() + " --output " + file).status, 0) << rect.Text();
    views.push_back(plant::ReadPng(file));
    ASSERT_EQ(views.back().width, rect.width);
    std::remove(file.c_str());
  }
  std::vector<std::int64_t> differing(std::size(rects)), coloured(std::size(rects));
  const plant::DecodedPng read = plant::ReadPngRows(poster, [&](int y, const std::uint32_t* row) {
    for (std::size_t n = 0; n < std::size(rects); ++n) {
      const Rect& rect = rects[n];
      if (y < rect.top || y >= rect.top + rect.height) continue;
      const std::uint32_t* view = views[n].pixels.data() + static_cast<std::size_t>(y - rect.top) * rect.width;
      for (int x = 0; x < rect.width; ++x) {
        differing[n] += row[rect.left + x] != view[x];
        coloured[n] += view[x] != 0xFFFFFFFFu;
      }
    }
  });
  EXPECT_EQ(read.width, 32000);
  EXPECT_EQ(read.height, 22400);
  for (std::size_t n = 0; n < std::size(rects); ++n) {
    EXPECT_EQ(differing[n], 0) << rects[n].Text();
    EXPECT_GT(coloured[n], 0) << rects[n].Text() << " holds some of the plant";
  }

  const std::string small = temporary.File("small.png"), direct = temporary.File("direct.png");
  ASSERT_EQ(RenderWith("--replay " + poster + " --scale 1 --output " + small).status, 0);
  ASSERT_EQ(RenderWith(frozen + " --output " + direct).status, 0);
  EXPECT_EQ(plant::ReadPng(small).pixels, plant::ReadPng(direct).pixels);
  for (const std::string& file : {poster, small, direct, said}) std::remove(file.c_str());
  EXPECT_TRUE(temporary.Entries().empty());
}

// A picture saved on a phone (scale 3) is drawn again forty times sharper, a rectangle of it here;
// and a rectangle that does not lie inside the picture is refused in words.
TEST(PlantRender, APhonesPictureBecomesAPosterAndViewsStayInside) {
  plant::testing::TemporaryDirectory temporary;
  const std::string phone = temporary.File("phone.png"), deep = temporary.File("deep.png");
  ASSERT_EQ(RenderWith("--answer 2 --size 390x700 --scale 3 --output " + phone).status, 0);
  const plant::testing::CommandRun drawn = RenderWith("--replay " + phone + " --scale 40 --view 9000,3000,1200x900 --output " + deep);
  ASSERT_EQ(drawn.status, 0) << drawn.out;
  const plant::DecodedPng picture = plant::ReadPng(deep);
  EXPECT_EQ(picture.width, 1200);
  EXPECT_EQ(picture.height, 900);
  std::string recipe;
  for (const plant::PictureText& text : picture.texts) recipe += text.keyword == "plant recipe" ? text.text : "";
  EXPECT_NE(recipe.find("canvas 390x700 scale 40\n"), std::string::npos) << recipe;

  const plant::testing::CommandRun outside = RenderWith("--replay " + phone + " --scale 40 --view 15000,0,601x10 --output " + deep);
  EXPECT_EQ(outside.status, 2);
  EXPECT_NE(outside.out.find("--view 15000,0,601x10 must lie inside the picture, 15600x28000 device pixels at --scale 40"),
            std::string::npos)
      << outside.out;
  for (const std::string& file : {phone, deep}) std::remove(file.c_str());
  EXPECT_TRUE(temporary.Entries().empty());
}

}  // namespace
