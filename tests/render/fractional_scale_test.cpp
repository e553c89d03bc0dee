#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "support/png_reader.h"
#include "support/process.h"
#include "support/temporary_directory.h"

namespace {

plant::testing::CommandRun RenderWith(const std::string& arguments) {
  return plant::testing::RunCommand(std::string(PLANT_RENDER) + " " + arguments);
}

// A scale that is not whole draws one canvas pixel to a device pixel, the sides rounded to whole
// pixels, and the recipe carries it exactly: --replay draws the same pixels and the same dots.
TEST(PlantRender, ScalesThatAreNotWholeReplayExactly) {
  plant::testing::TemporaryDirectory temporary;
  const struct {
    std::string scale;
    int width, height;
    std::uint32_t pixelsPerMetre;
  } cases[] = {{"1.5", 600, 840, 5669}, {"2.625", 1050, 1470, 9921}};
  for (const auto& c : cases) {
    const std::string drawn = temporary.File("drawn.png"), again = temporary.File("again.png");
    const std::string frozen = "--answer 1 --clock 43200.25 --size 400x560 --scale " + c.scale;
    ASSERT_EQ(RenderWith(frozen + " --output " + drawn).status, 0);
    const plant::DecodedPng picture = plant::ReadPng(drawn);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(picture.pixelsPerMetre, c.pixelsPerMetre);
    std::string recipe;
    for (const plant::PictureText& text : picture.texts) recipe += text.keyword == "plant recipe" ? text.text : "";
    EXPECT_NE(recipe.find("canvas 400x560 scale " + c.scale + "\n"), std::string::npos) << recipe;
    ASSERT_EQ(RenderWith("--replay " + drawn + " --output " + again).status, 0);
    EXPECT_EQ(plant::ReadPng(again).pixels, picture.pixels) << c.scale;
    const plant::testing::CommandRun digest = RenderWith(frozen + " --digest");
    EXPECT_EQ(RenderWith("--replay " + drawn + " --digest").out, digest.out);
    // The dots themselves do not depend on the canvas: the digest is the one of every scale.
    EXPECT_EQ(digest.out, RenderWith("--answer 1 --clock 43200.25 --size 400x560 --digest").out);
    std::remove(drawn.c_str()), std::remove(again.c_str());
  }
  EXPECT_TRUE(temporary.Entries().empty());
}

}  // namespace
