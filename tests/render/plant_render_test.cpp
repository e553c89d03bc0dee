#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "canvas/trace_digest.h"
#include "numeric/stopping.h"
#include "support/png_reader.h"
#include "picture/png_writer.h"
#include "plant/plant_body.h"
#include "support/png_chunks.h"
#include "support/process.h"
#include "support/recording_canvas.h"
#include "support/temporary_directory.h"

namespace {

using plant::testing::RunCommand;
using RenderRun = plant::testing::CommandRun;

// Runs plant-render with the arguments; `prefix` goes before it on the shell's command line
// (environment, limits).
RenderRun Render(const std::string& arguments, const std::string& prefix = "") {
  return RunCommand(prefix + " " + std::string(PLANT_RENDER) + " " + arguments);
}

constexpr const char* kEmptySha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(PlantRender, ExitStatusesAndWhatTheySay) {
  const struct {
    std::string arguments;
    int status;
    std::string says;
  } cases[] = {
      {"--answer abc --digest", 2, "not a number"},
      {"--answer 0 --digest", 0, kEmptySha256},
      {"--answer '' --digest", 0, "nothing to draw"},
      {"--size 0x0 --digest", 2, "--size"},
      {"--size 268435456x1 --scale 8 --output x.png", 2, "2147483647 pixels a side"},
      {"--size 16384x16384 --scale 8 --animation x.gif", 2, "its frames are held whole"},
      {"-a 1 --view 0,0,5x5 --digest", 2, "--view draws a rectangle of the picture: say --output too"},
      {"-a 1 --view 0,0,5x5 -o x.png --animation y.gif", 2, "--animation does not go with it"},
      {"-a 1 --view 5x5 -o x.png", 2, "--view takes X,Y,WxH"},
      {"--clock -1 --digest", 2, "--clock"},
      {"--answer 1", 2, "--output"},
      {"--bogus", 2, "bogus"},
      {"--answer 1 --clock 1 --digest --scratch-dir /nonexistent/place", 1, "/nonexistent/place"},
      {"--version", 0, "plant-render"},
      {"--help", 0, "Exit status"},
      {"--answer 1 --output ''", 2, "--output needs a file name"},
      {"--answer 1 --trace '' --digest", 2, "--trace needs a file name"},
      {"--replay '' --digest", 2, "--replay needs a file name"},
      {"--answer 1 --digest --scratch-dir ''", 2, "--scratch-dir needs a directory"},
      // Usage said in the program's own words, as the window says it.
      {"--answer 1 --answer 2 --digest", 2, "--answer is given more than once: give it once"},
      {"-a 1 --digest --digest", 2, "--digest is given more than once"},
      {"--bogus --digest", 2, "there is no option \"--bogus\""},
      // "--" ends the options: what follows is an argument, and none is taken.
      {"-a 1 -- -o x.png", 2, "takes no argument \"-o\": \"--\" ends the options"},
      {"--answer 0 --digest --", 0, kEmptySha256},
      {"extra --digest", 2, "takes no argument \"extra\""},
      {"--digest --answer", 2, "--answer needs its TEXT"},
      {"-V", 0, "plant-render 1"},
      // One format, said before any drawing; and standard output taken by one output at most.
      {"-a 1 -o x.jpg", 2, "--output writes PNG only: \"x.jpg\" names another format"},
      {"-a 1 -o pic.SVG", 2, "PNG only"},
      {"-a 1 -o dir.d/x.webp", 2, "PNG only"},
      {"-a 1 -o - --digest", 2, "--digest prints to standard output, where --output writes too"},
      {"-a 1 -o - --trace -", 2, "name the same file"},
  };
  for (const auto& c : cases) {
    const RenderRun run = Render(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << "\n" << run.out;
  }
}

// Two outputs that would end as one file, one replacing the other, are refused before any drawing,
// and an existing file stays as it was.
TEST(PlantRender, RefusesTwoOutputsInOneFile) {
  plant::testing::TemporaryDirectory temporary;
  const std::string kept = temporary.File("kept.png");
  std::ofstream(kept) << "kept";
  ASSERT_EQ(link(kept.c_str(), temporary.File("hard.png").c_str()), 0);
  ASSERT_EQ(symlink(kept.c_str(), temporary.File("soft.png").c_str()), 0);
  ASSERT_EQ(symlink("later.png", temporary.File("dangling.png").c_str()), 0);
  const RenderRun dangling = Render("--answer 1 --output " + temporary.File("dangling.png") + " --trace " + temporary.File("later.png"));
  EXPECT_EQ(dangling.status, 2) << dangling.out;
  EXPECT_FALSE(std::ifstream(temporary.File("later.png")).good());
  for (const std::string other : {"kept.png", "hard.png", "soft.png", "./kept.png"}) {
    const RenderRun run = Render("--answer 1 --output " + kept + " --trace " + temporary.path() + "/" + other);
    EXPECT_EQ(run.status, 2) << other << "\n" << run.out;
    EXPECT_NE(run.out.find("name the same file"), std::string::npos) << other << "\n" << run.out;
  }
  const RenderRun fresh = Render("--answer 1 --output " + temporary.File("new.png") + " --trace " + temporary.File("new.png"));
  EXPECT_EQ(fresh.status, 2) << fresh.out;
  const std::vector<unsigned char> content = temporary.Read("kept.png");
  EXPECT_EQ(std::string(content.begin(), content.end()), "kept");
}

TEST(PlantRender, DrawsAReproduciblePictureAndTrace) {
  plant::testing::TemporaryDirectory temporary;
  const std::string arguments = "--answer 2 --clock 43200.25 --size 400x300 --digest --output " + temporary.File("plant.png") +
                                " --trace " + temporary.File("trace.bin") + " --scratch-dir " + temporary.path();
  const RenderRun first = Render(arguments);
  ASSERT_EQ(first.status, 0) << first.out;
  const RenderRun second = Render(arguments);
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(first.out.size(), 65u);  // a SHA-256 in hex and a newline

  const plant::DecodedPng picture = plant::ReadPng(temporary.File("plant.png"));
  ASSERT_EQ(picture.width, 400);
  ASSERT_EQ(picture.height, 300);
  EXPECT_EQ(picture.pixels[266 * 400 + 253], 0xFF00FF00u) << "the stem, at x = 3800 twips";
  // Two crowns after the plant body's 21,518,749 dots, each plotting at least its trunk.
  EXPECT_GT(temporary.Read("trace.bin").size(), (21518749u + 2 * 352u) * 12);
  // The scratch files were made in the named directory and deleted from it.
  EXPECT_EQ(temporary.Entries().size(), 2u);
}

// Answers a user might type, given to --answer: each is drawn, draws nothing, or is refused in
// words; none leaves a scratch file behind.
TEST(PlantRender, HostileAnswers) {
  plant::testing::TemporaryDirectory temporary;
  const std::string environment = "TMPDIR=" + temporary.path();
  const std::string png = " --size 64x48 --output " + temporary.File("p.png");
  const struct {
    std::string answer;
    int status;
    std::string says;
  } cases[] = {
      {"   ", 0, "nothing to draw"},  {"3abc", 2, "not a number"},   {"inf", 2, "not a number"},
      {"nan", 2, "not a number"},     {"1e400", 2, "not a number"},  {"0x10", 2, "not a number"},
      {"3 4", 2, "not a number"},     {"1,234.5", 2, "not a number"}, {"\xef\xbc\x93", 2, "not a number"},
      {"0.7", 0, "nothing to draw"},  {"-0.5", 0, "nothing to draw"}, {"1e-2", 0, "nothing to draw"},
      {std::string(10000, '7'), 2, "not a number"},
      {" 2,5 ", 0, ""},               {"-1", 0, ""},
  };
  for (const auto& c : cases) {
    const RenderRun run = Render("--answer '" + c.answer + "'" + png, environment);
    const std::string shown = c.answer.substr(0, 20);
    EXPECT_EQ(run.status, c.status) << shown << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << shown << "\n" << run.out;
    std::remove(temporary.File("p.png").c_str());
    EXPECT_TRUE(temporary.Entries().empty()) << shown;
  }
}

TEST(PlantRender, FileFaultsEndTheDrawingInWords) {
  plant::testing::TemporaryDirectory temporary;
  const RenderRun missing = Render("--answer 1 --size 64x48 --output /dev/null", "TMPDIR=/nonexistent/scratch");
  EXPECT_EQ(missing.status, 1) << missing.out;
  EXPECT_NE(missing.out.find("Cannot make a scratch directory in /nonexistent/scratch"), std::string::npos) << missing.out;

  // No room for a single byte: the first record cannot be written.
  const RenderRun full = Render("--answer 1 --digest", "TMPDIR=" + temporary.path() + " sh -c 'trap \"\" XFSZ; ulimit -f 0; exec \"$0\" \"$@\"'");
  EXPECT_EQ(full.status, 1) << full.out;
  EXPECT_NE(full.out.find("VELMX1.VBP"), std::string::npos) << full.out;
  EXPECT_NE(full.out.find("File too large"), std::string::npos) << full.out;
  EXPECT_TRUE(temporary.Entries().empty());

  // An output device that is full: the message names it, whichever output it is.
  for (const std::string output : {"--output", "--trace"}) {
    const RenderRun device = Render("--answer 1 --size 64x48 " + output + " /dev/full", "TMPDIR=" + temporary.path());
    EXPECT_EQ(device.status, 1) << device.out;
    EXPECT_NE(device.out.find("Cannot write /dev/full: No space left on device"), std::string::npos) << device.out;
  }
  EXPECT_TRUE(temporary.Entries().empty());
}

TEST(PlantRender, TwoAtOnceDrawWhatOneDrawsAlone) {
  plant::testing::TemporaryDirectory temporary;
  const std::string arguments = "--answer 3 --clock 43200.25 --digest";
  const std::string environment = "TMPDIR=" + temporary.path();
  RenderRun first, second;
  std::thread other([&] { second = Render(arguments, environment); });
  first = Render(arguments, environment);
  other.join();
  const RenderRun alone = Render(arguments, environment);
  ASSERT_EQ(alone.status, 0) << alone.out;
  EXPECT_EQ(first.out, alone.out);
  EXPECT_EQ(second.out, alone.out);
  EXPECT_TRUE(temporary.Entries().empty());
}

// --scale N draws the same picture at N times the resolution, pen widths included; 1 changes nothing.
TEST(PlantRender, ScaleDrawsAtHigherResolution) {
  plant::testing::TemporaryDirectory temporary;
  const std::string common = "--answer 1 --clock 43200.25 --size 400x560 --output ";
  ASSERT_EQ(Render(common + temporary.File("plain.png")).status, 0);
  ASSERT_EQ(Render(common + temporary.File("one.png") + " --scale 1").status, 0);
  ASSERT_EQ(Render(common + temporary.File("three.png") + " --scale 3").status, 0);
  EXPECT_EQ(temporary.Read("plain.png"), temporary.Read("one.png"));
  const plant::DecodedPng three = plant::ReadPng(temporary.File("three.png"));
  ASSERT_EQ(three.width, 1200);
  ASSERT_EQ(three.height, 1680);
  const int row = 7500 * 3 / 15;  // through the base stem, whose dots are 8 pixels wide
  int green = 0;
  for (int x = (3800 - 225) * 3 / 15; x < (3800 + 225) * 3 / 15; ++x) green += three.pixels[row * 1200 + x] == 0xFF00FF00u;
  EXPECT_EQ(green, 24);
  EXPECT_EQ(Render(common + temporary.File("x.png") + " --scale 65").status, 2);
}

// Every PNG carries its recipe, and --replay draws the picture again from it alone: a live press
// pixel for pixel, a frozen one to the same digest, at another scale the same picture sharper.
TEST(PlantRender, ReplayDrawsAPictureAgainFromItsRecipe) {
  plant::testing::TemporaryDirectory temporary;
  const std::string environment = "TMPDIR=" + temporary.path();
  const std::string live = temporary.File("live.png"), again = temporary.File("again.png");
  ASSERT_EQ(Render("--answer 3 --size 320x240 --output " + live, environment).status, 0);
  ASSERT_EQ(Render("--replay " + live + " --output " + again, environment).status, 0);
  const plant::DecodedPng original = plant::ReadPng(live), redrawn = plant::ReadPng(again);
  EXPECT_EQ(redrawn.pixels, original.pixels);
  // The redrawn picture carries the recipe again.
  const RenderRun twice = Render("--replay " + again + " --digest", environment);
  EXPECT_EQ(twice.status, 0) << twice.out;
  EXPECT_EQ(twice.out, Render("--replay " + live + " --digest", environment).out);

  const std::string frozen = temporary.File("frozen.png");
  ASSERT_EQ(Render("--answer 2 --clock 43200.25 --output " + frozen, environment).status, 0);
  EXPECT_EQ(Render("--replay " + frozen + " --digest", environment).out,
            Render("--answer 2 --clock 43200.25 --digest", environment).out);

  const std::string sharp = temporary.File("sharp.png");
  ASSERT_EQ(Render("--replay " + live + " --scale 3 --output " + sharp, environment).status, 0);
  const plant::DecodedPng three = plant::ReadPng(sharp);
  EXPECT_EQ(three.width, 960);
  EXPECT_EQ(three.height, 720);
  EXPECT_EQ(three.pixelsPerMetre, 11339u);
  std::remove(live.c_str()), std::remove(again.c_str()), std::remove(frozen.c_str()), std::remove(sharp.c_str());
  EXPECT_TRUE(temporary.Entries().empty());
}

// The README's gallery is what the renderer draws, by the commands the README gives for it.
TEST(PlantRender, TheGalleryIsWhatTheRendererDraws) {
  plant::testing::TemporaryDirectory temporary;
  const struct {
    const char* picture;
    const char* arguments;
  } gallery[] = {
      {"plant-one-crown.png", "--answer 1 --clock 43200.25 --size 800x560"},
      {"plant-five-crowns.png", "--answer 5 --clock 43200.25 --size 800x560"},
      {"blossom-scale-32.png", "--answer 1 --clock 43200.25 --size 800x560 --scale 32 --view 8770,2850,1280x960"},
  };
  for (const auto& g : gallery) {
    const std::string drawn = temporary.File("drawn.png");
    ASSERT_EQ(Render(std::string(g.arguments) + " --quiet --output " + drawn).status, 0) << g.picture;
    const plant::DecodedPng shown = plant::ReadPng(std::string(PLANT_DOCS) + "/" + g.picture);
    const plant::DecodedPng again = plant::ReadPng(drawn);
    EXPECT_EQ(shown.width, again.width) << g.picture;
    EXPECT_TRUE(shown.pixels == again.pixels) << g.picture;
    std::remove(drawn.c_str());
  }
}

// A press stopped in the window is replayed exactly as far as it got: its trace holds every dot it
// drew, up to the stop, and the digest is that trace's.
TEST(PlantRender, ReplayOfAStoppedPressTracesEveryDotItDrew) {
  plant::testing::TemporaryDirectory temporary;
  const std::string stopped = temporary.File("stopped.png");
  std::FILE* file = std::fopen(stopped.c_str(), "wb");
  const plant::Rgb white[] = {{255, 255, 255}};
  plant::PngLayout layout;
  layout.width = layout.height = 4;
  layout.palette = white;
  // Stopped at the third checkpoint, the first of the second foliage pass: no clock was read yet.
  const std::vector<plant::PictureText> texts = {
      {"plant recipe", "plant recipe 1\nprogram plant 1.0.0\ncanvas 64x48 scale 1\npress 1 stopped 3\n"}};
  plant::WritePng(file, layout, [](int, std::uint8_t* row) { std::fill(row, row + 4, 0); }, {texts, 0});
  std::fclose(file);

  plant::testing::CountingCanvas counted;
  plant::Checkpoints stopAtThird(std::stop_token{}, 3);
  EXPECT_THROW(plant::DrawPlantBody(counted, stopAtThird), plant::DrawingStopped);

  const std::string environment = "TMPDIR=" + temporary.path();
  const RenderRun run = Render("--replay " + stopped + " --trace " + temporary.File("trace.bin") + " --digest", environment);
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<unsigned char> trace = temporary.Read("trace.bin");
  EXPECT_EQ(trace.size(), counted.dots * 12);
  plant::TraceDigest digest;
  digest.Add(std::as_bytes(std::span(trace)));
  EXPECT_EQ(run.out, digest.Finish() + "\n");
}

// A picture to replay can come from anywhere: one without a recipe, with a damaged one, or not a
// picture at all, is refused in words with status 2, and nothing is written.
TEST(PlantRender, ReplayRefusesWhatItCannotTrust) {
  plant::testing::TemporaryDirectory temporary;
  const auto picture = [&](const std::string& name, std::vector<plant::PictureText> texts) {
    std::FILE* file = std::fopen(temporary.File(name).c_str(), "wb");
    const plant::Rgb white[] = {{255, 255, 255}};
    plant::PngLayout layout;
    layout.width = layout.height = 4;
    layout.palette = white;
    plant::WritePng(file, layout, [](int, std::uint8_t* row) { std::fill(row, row + 4, 0); }, {texts, 0});
    std::fclose(file);
    return temporary.File(name);
  };
  std::ofstream(temporary.File("text.png")) << "not a picture";
  plant::testing::Bytes png = plant::testing::PngStart(4, 4);
  plant::testing::AppendChunk(png, "zTXt", std::string("plant recipe\0\0", 14) + "not deflated");
  plant::testing::AppendChunk(png, "IEND", "");
  const std::string uninflatable = temporary.File("uninflatable.png");
  plant::testing::WriteBytes(uninflatable, png);
  const std::string recipe = "plant recipe 1\nprogram plant 1.0.0\ncanvas 64x48 scale 1\npress 1 drawn\nclock 43200.25*5\n";
  const struct {
    std::string file;
    std::string says;
  } cases[] = {
      {picture("plain.png", {}), "carries no plant recipe"},
      {picture("foreign.png", {{"Comment", "plant recipe 1"}}), "carries no plant recipe"},
      {picture("damaged.png", {{"plant recipe", "plant recipe 1\ncanvas 0x0 scale 1\n"}}), "damaged recipe"},
      {picture("later.png", {{"plant recipe", "plant recipe 2\n"}}), "damaged recipe"},
      {picture("two.png", {{"plant recipe", recipe + "clock 43200.25*1\n"}, {"plant recipe", recipe}}), "two that differ"},
      {picture("too-few-readings.png", {{"plant recipe", recipe}}), "did not draw as recorded"},
      {temporary.File("text.png"), "not a PNG"},
      {uninflatable, "it is damaged: the compressed text of chunk zTXt does not inflate"},
      {temporary.File("missing.png"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    const RenderRun run = Render("--replay " + c.file + " --output " + temporary.File("out.png"), "TMPDIR=" + temporary.path());
    EXPECT_EQ(run.status, 2) << c.file << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.file << "\n" << run.out;
    EXPECT_FALSE(std::ifstream(temporary.File("out.png")).good()) << c.file;
  }
  EXPECT_EQ(Render("--replay x.png --answer 2 --digest").status, 2);
}

// Progress goes to standard error: on a terminal by default, into anything else when asked, as
// plain lines; never with --quiet.
TEST(PlantRender, ProgressWhereItIsAskedFor) {
  const struct {
    const char* options;
    bool shown;
  } cases[] = {{"", false}, {"--progress", true}, {"-q", false}, {"--progress --quiet", false}};
  for (const auto& c : cases) {
    const RenderRun run = Render("-a 3 --clock 43200.25 --digest " + std::string(c.options));
    const bool shown = run.out.find("plant-render: leaves, pass 1 of 3") != std::string::npos;
    EXPECT_EQ(shown, c.shown) << c.options << "\n" << run.out;
    EXPECT_EQ(run.out.find_first_of("\r\033"), std::string::npos) << c.options << "\n" << run.out;
  }
}

// The outputs of a run take their places all together or not at all: when the last one fails
// (a full disk), every earlier target is still the old file, and no temporary is left beside any.
TEST(PlantRender, OutputsAreWrittenAllOrNone) {
  plant::testing::TemporaryDirectory temporary;
  const std::string trace = temporary.File("t.bin"), picture = temporary.File("p.png"), animation = temporary.File("a.gif");
  const std::string press = "--answer 1 --clock 1 --size 48x32 ";
  const struct {
    std::string outputs;
    std::vector<std::string> keptOld;
  } cases[] = {
      {"--trace " + trace + " -o /dev/full", {"t.bin"}},
      {"--duration 1 --animation " + animation + " -o /dev/full", {"a.gif"}},
      {"--duration 1 --trace " + trace + " --animation " + animation + " -o /dev/full", {"t.bin", "a.gif"}},
      {"--duration 1 --trace " + trace + " -o " + picture + " --animation /dev/full", {"t.bin", "p.png"}},
  };
  for (const auto& c : cases) {
    for (const std::string& name : c.keptOld) std::ofstream(temporary.File(name)) << "old";
    const RenderRun run = Render(press + c.outputs, "TMPDIR=" + temporary.path());
    EXPECT_EQ(run.status, 1) << c.outputs << "\n" << run.out;
    // A GIF's full disk is said as any other, not in giflib's guess.
    EXPECT_NE(run.out.find("Cannot write /dev/full: No space left on device"), std::string::npos) << run.out;
    for (const std::string& name : c.keptOld) EXPECT_EQ(temporary.Read(name).size(), 3u) << c.outputs << ": " << name;
    std::vector<std::string> entries = temporary.Entries();
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> kept = c.keptOld;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries, kept) << c.outputs;
    for (const std::string& name : c.keptOld) std::remove(temporary.File(name).c_str());
  }
}

// "-" is standard output for an output and standard input for a picture to replay, as for any
// Unix tool.
TEST(PlantRender, ADashIsAStandardStream) {
  plant::testing::TemporaryDirectory temporary;
  const std::string render = std::string(PLANT_RENDER) + " -a 2 --clock 43200.25 --size 200x150";
  const RenderRun same = RunCommand("TMPDIR=" + temporary.path() + " bash -c '" + render + " -o - | cmp - <(" + render +
                                    " -o /dev/stdout)'");
  EXPECT_EQ(same.status, 0) << same.out;
  ASSERT_EQ(Render("-a 2 --clock 43200.25 --size 200x150 -o " + temporary.File("p.png")).status, 0);
  const RenderRun fromInput = RunCommand("cat " + temporary.File("p.png") + " | " + PLANT_RENDER + " --replay - --digest");
  EXPECT_EQ(fromInput.status, 0) << fromInput.out;
  EXPECT_EQ(fromInput.out, Render("-a 2 --clock 43200.25 --digest").out);
  // Named as what it is, not as "-".
  const RenderRun empty = RunCommand(std::string(PLANT_RENDER) + " --replay - --digest < /dev/null");
  EXPECT_EQ(empty.status, 2) << empty.out;
  EXPECT_NE(empty.out.find("Cannot read standard input: it is empty"), std::string::npos) << empty.out;
  std::remove(temporary.File("p.png").c_str());
}

// A replay blames its picture only when the picture is at fault: a scratch directory that cannot
// be made or an output that cannot be written is said as what it is, with status 1.
TEST(PlantRender, AReplayThatFailsForAnOutsideReasonDoesNotBlameThePicture) {
  plant::testing::TemporaryDirectory temporary;
  const std::string picture = temporary.File("r1.png");
  ASSERT_EQ(Render("-a 1 --clock 43200.25 --size 64x48 -o " + picture).status, 0);
  const struct {
    std::string arguments, prefix, says;
  } cases[] = {
      {"--replay " + picture + " --digest", "TMPDIR=/nonexistent", "Cannot make a scratch directory in /nonexistent"},
      {"--replay " + picture + " --trace /dev/full", "", "Cannot write /dev/full: No space left on device"},
      {"--replay " + picture + " -o /dev/full", "", "Cannot write /dev/full: No space left on device"},
  };
  for (const auto& c : cases) {
    const RenderRun run = Render(c.arguments, c.prefix);
    EXPECT_EQ(run.status, 1) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("recipe"), std::string::npos) << run.out;
  }
  std::remove(picture.c_str());
}

// A name from outside reaches neither a terminal nor a picture's text as it came: controls and bytes
// that are no UTF-8 are shown by their value.
TEST(PlantRender, NamesAreShownSafely) {
  plant::testing::TemporaryDirectory temporary;
  const RenderRun missing = Render("--replay \"$(printf 'x\\033]0;PWNED\\a\\033[2J.png')\" --digest");
  EXPECT_EQ(missing.status, 2) << missing.out;
  EXPECT_EQ(missing.out.find('\x1b'), std::string::npos) << missing.out;
  EXPECT_NE(missing.out.find("x\\x1B]0;PWNED\\x07\\x1B[2J.png"), std::string::npos) << missing.out;

  const std::string odd = temporary.File("caf\xE9.png"), redrawn = temporary.File("redrawn.png");
  ASSERT_EQ(Render("-a 1 --clock 43200.25 --size 64x48 -o '" + odd + "'").status, 0);
  ASSERT_EQ(Render("--replay '" + odd + "' -o " + redrawn).status, 0);
  std::string description;
  for (const plant::PictureText& text : plant::ReadPng(redrawn).texts) {
    if (text.keyword == "Description") description = text.text;
  }
  EXPECT_NE(description.find("caf\\xE9.png"), std::string::npos) << description;
  std::remove(odd.c_str()), std::remove(redrawn.c_str());
}

}  // namespace
