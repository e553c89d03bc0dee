#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/picture_texts.h"
#include "picture/recipe_png.h"
#include "support/gif_reader.h"
#include "support/process.h"
#include "support/temporary_directory.h"
#include "web/gif_writer.h"

namespace {

using plant::testing::DecodedGif;

// The page's GIF of a recipe holds the frames the renderer's does, read back by giflib: the same
// frames, each shown as long, the same looping, and the same texts (so the same recipe).
TEST(PageGif, DecodesToTheRenderersFrames) {
  plant::testing::TemporaryDirectory temporary;
  for (const std::string looping : {"", " --loop"}) {
    const std::string path = temporary.File("growth.gif");
    const plant::testing::CommandRun run = plant::testing::RunCommand(
        std::string(PLANT_RENDER) + " --answer 2 --clock 43200.25 --size 320x240 --duration 3 --animation " + path + looping);
    ASSERT_EQ(run.status, 0) << run.out;
    const plant::Recipe recipe = plant::RecipeOfPicture(path);
    const std::vector<plant::PictureText> texts = plant::ReadPictureTexts(path);
    const std::vector<std::uint8_t> page = plant::GrowthGif(recipe, {.seconds = 3, .loop = !looping.empty()}, texts);

    const DecodedGif ours = plant::testing::DecodeGif(page);
    const DecodedGif renderers = plant::testing::ReadGif(path);
    ASSERT_GT(renderers.frames.size(), 10u);
    EXPECT_TRUE(ours.frames == renderers.frames);
    EXPECT_EQ(ours.centiseconds, renderers.centiseconds);
    EXPECT_EQ(ours.loops, renderers.loops);
    std::ofstream(temporary.File("page.gif"), std::ios::binary)
        .write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
    EXPECT_EQ(plant::ReadPictureTexts(temporary.File("page.gif")), texts);
  }
}

// Long runs of one index and long runs of varied ones fill the code table and start it again
// many times over; every frame still decodes to its pixels.
TEST(PageGif, CompressesAnyPixelsGiflibCanRead) {
  const int width = 300, height = 200;
  plant::GifWriter writer(false, {});
  std::vector<std::vector<std::uint8_t>> frames;
  std::uint32_t seed = 12345;
  for (int kind = 0; kind < 3; ++kind) {
    plant::GrowthFrame frame{0, 0, width, height, {}, 4};
    for (int n = 0; n < width * height; ++n) {
      seed = seed * 1103515245u + 12345u;
      const std::uint8_t noise = static_cast<std::uint8_t>((seed >> 16) % 16);
      frame.indices.push_back(kind == 0 ? 3 : kind == 1 ? noise : static_cast<std::uint8_t>((n / 7) % 16));
    }
    frames.push_back(frame.indices);
    writer.Add(frame);
  }
  const DecodedGif decoded = plant::testing::DecodeGif(writer.Finish());
  ASSERT_EQ(decoded.frames.size(), frames.size());
  for (std::size_t f = 0; f < frames.size(); ++f) {
    for (std::size_t n = 0; n < frames[f].size(); ++n) {
      const plant::Rgb colour = plant::GrowthPaletteColour(frames[f][n]);
      const std::uint32_t expected = 0xFF000000u | (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue;
      ASSERT_EQ(decoded.frames[f][n], expected) << "frame " << f << ", pixel " << n;
    }
  }
}

}  // namespace
