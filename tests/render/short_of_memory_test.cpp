// plant-render with too little memory for its canvas: said in words, not as an exception's name,
// with advice the command line can follow.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/png_chunks.h"
#include "support/process.h"
#include "support/temporary_directory.h"

namespace {

// A drawing can be made smaller by --size or --scale; a replay keeps its picture's size and takes
// no --size, so only --scale is named to it.
TEST(PlantRenderShortOfMemory, AdvisesWhatTheCommandLineCanChange) {
  plant::testing::TemporaryDirectory temporary;
  plant::testing::Bytes png = plant::testing::PngStart(4, 4);
  plant::testing::AppendChunk(png, "tEXt", std::string("plant recipe\0", 13) + "plant recipe 1\nprogram plant 1.0.0\n" +
                                              "canvas 16384x16384 scale 1\npress 1 drawn\nclock 1*5\n");
  plant::testing::AppendChunk(png, "IEND", "");
  const std::string large = temporary.File("large.png");
  plant::testing::WriteBytes(large, png);
  const struct {
    std::string arguments, says;
    bool namesSize;
  } cases[] = {
      {"--answer 1 --clock 1 --size 16384x16384", "not enough memory for this drawing (a smaller --size or --scale", true},
      {"--replay " + large, "not enough memory to draw this picture again at its scale (it keeps its size; a smaller --scale",
       false},
      {"--replay " + large + " --scale 1", "again at --scale 1 (it keeps its size; a smaller --scale needs less)", false},
      {"--replay " + large + " --scale 0.9", "again at --scale 0.9 (it keeps its size; a smaller --scale needs less)", false},
  };
  for (const auto& c : cases) {
    const plant::testing::CommandRun run =
        plant::testing::RunCommand("TMPDIR=" + temporary.path() + " sh -c 'ulimit -v 60000; exec \"$0\" \"$@\"' " +
                                   PLANT_RENDER + " " + c.arguments + " --output " + temporary.File("big.png"));
    EXPECT_EQ(run.status, 1) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << "\n" << run.out;
    EXPECT_EQ(run.out.find("--size") != std::string::npos, c.namesSize) << run.out;
  }
  std::remove(large.c_str());
  EXPECT_TRUE(temporary.Entries().empty());
}

}  // namespace
