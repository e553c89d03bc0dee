#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "failure/failure_words.h"
#include "press/page_address.h"
#include "press/picture_link.h"
#include "press/version.h"
#include "support/png_reader.h"
#include "support/process.h"
#include "support/temporary_directory.h"

namespace {

using plant::testing::RunCommand;
using RenderRun = plant::testing::CommandRun;

RenderRun Render(const std::string& arguments, const std::string& prefix = "") {
  return RunCommand(prefix + " " + std::string(PLANT_RENDER) + " " + arguments);
}

// The text between single quotes on a shell's command line.
std::string Quoted(const std::string& text) {
  std::string quoted(1, '\'');  // (built up, as a literal's sum trips a false -Wrestrict in GCC 12)
  quoted += text;
  quoted += '\'';
  return quoted;
}

// --link prints the link of the picture drawn, for a press and a replay alike; --replay of that
// link draws the very picture it was made from: the same digest at a frozen clock, the same
// pixels at a live one.
TEST(PlantRenderLink, ALinkDrawsThePictureItWasMadeFrom) {
  plant::testing::TemporaryDirectory temporary;
  const std::string environment = "TMPDIR=" + temporary.path();
  const std::string frozen = temporary.File("p.png");
  ASSERT_EQ(Render("--answer 2 --clock 43200.25 -o " + frozen, environment).status, 0);
  const RenderRun link = Render("--replay " + frozen + " --link", environment);
  ASSERT_EQ(link.status, 0) << link.out;
  EXPECT_EQ(link.out, std::string(plant::kPageAddress) + "#plant=1&area=1024x768&scale=1&presses=2d:43200.25*44926&n=1\n");
  EXPECT_EQ(Render("--answer 2 --clock 43200.25 --link", environment).out, link.out);
  const std::string fragment = link.out.substr(link.out.find('#'), link.out.size() - link.out.find('#') - 1);
  const RenderRun digest = Render("--replay " + frozen + " --digest", environment);
  ASSERT_EQ(digest.status, 0) << digest.out;
  std::string withoutHash(1, ' ');  // as a paste brings it, with blanks around it
  withoutHash += fragment.substr(1);
  withoutHash += '\n';
  for (const std::string& pasted : {fragment, "https://example.org/plant/" + fragment, withoutHash}) {
    const RenderRun replayed = Render("--replay " + Quoted(pasted) + " --digest --link", environment);
    EXPECT_EQ(replayed.status, 0) << pasted << "\n" << replayed.out;
    EXPECT_EQ(replayed.out, digest.out + link.out) << pasted;
  }

  const std::string live = temporary.File("live.png"), again = temporary.File("again.png");
  ASSERT_EQ(Render("--answer 3 --size 320x240 -o " + live, environment).status, 0);
  const RenderRun liveLink = Render("--replay " + live + " --link", environment);
  ASSERT_EQ(liveLink.status, 0) << liveLink.out;
  const RenderRun redrawn = Render("--replay " + Quoted(liveLink.out) + " -o " + again, environment);
  ASSERT_EQ(redrawn.status, 0) << redrawn.out;
  EXPECT_EQ(plant::ReadPng(again).pixels, plant::ReadPng(live).pixels);
  std::remove(frozen.c_str()), std::remove(live.c_str()), std::remove(again.c_str());
  EXPECT_TRUE(temporary.Entries().empty());
}

// A link that does not read is refused in the reader's own words, with status 2, and nothing is
// written; --link is refused where it cannot be printed or no link holds the press.
TEST(PlantRenderLink, BadLinksAreRefusedInTheReadersWords) {
  plant::testing::TemporaryDirectory temporary;
  std::string thousandAndOne = "#plant=1&area=64x48&scale=1&presses=1d";
  for (int n = 0; n < 1000; ++n) thousandAndOne += "~1d";
  thousandAndOne += "&n=1001";
  const std::string links[] = {
      "#plant=1&area=800x560&sca",
      "#plant=1&area=800x560&scale=1&presses=2d:43200.25*5,+1*",
      "#plant=1&area=800x560&scale=1&presses=2.5d&n=1",
      "#plant=1&area=800x560&scale=1&presses=1000001d&n=1",
      "#plant=1&area=800x560&scale=1e+09&presses=&n=0",
      thousandAndOne,
      "#plant=1&area=800x560&scale=1&scale=2&presses=&n=0",
      "https://example.org/plant/#plant=1&area=800x560&zoom=2&scale=1&presses=&n=0",
      "#plant=1&area=800x560&scale=1&presses=2d\xC3\xA9&n=1",
      "#plant=1&scale=1&area=800x560&presses=&n=0",
      "#plant=1&area=800x560&scale=1&presses=2d:+1*5&n=1",
      "plant=2",
  };
  const std::string program = "plant-render " + std::string(plant::kVersion);
  for (const std::string& link : links) {
    const RenderRun run = Render("--replay " + Quoted(link) + " -o " + temporary.File("out.png"), "TMPDIR=" + temporary.path());
    EXPECT_EQ(run.status, 2) << link << "\n" << run.out;
    EXPECT_EQ(run.out, "plant-render: " + plant::InEnglish(plant::RecipeOfLink(link, program).problem) + "\n");
    EXPECT_TRUE(temporary.Entries().empty()) << link;
  }
  const struct {
    std::string arguments;
    int status;
    std::string says;
  } cases[] = {
      {"-a 1 -o - --link", 2, "--link prints to standard output, where --output writes too"},
      {"-a 1 --animation - --link", 2, "--link prints to standard output, where --animation writes too"},
      {"-a 2000000 --link", 2, "--link: a link holds at most 1000000 crowns, and the answer \"2000000\" asks for more"},
      {"-a 0 --size 64x48 --link", 0, "#plant=1&area=64x48&scale=1&presses=&n=0\n"},
  };
  for (const auto& c : cases) {
    const RenderRun run = Render(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << "\n" << run.out;
  }
}

}  // namespace
