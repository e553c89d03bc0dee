/*
 * Tests the page's PNG writing and its byte readers. Pictures from CanvasPngBytes and
 * PageDrawing::Png are written to a file and decoded by ReadPng for pixels, texts and density.
 * They are also set against plant-render's picture of the same drawing for size and pixels. Small
 * PNGs made with WritePng feed ReadPictureTextsOfBytes and RecipeOfPictureBytes, checking each
 * refusal's reason. The crafted pictures go through the file reader and the byte reader, which
 * must throw the same Failure or both succeed.
 */
#include "web/png_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "support/process.h"
#include "picture/png_writer.h"
#include "picture/recipe_png.h"
#include "press/version.h"
#include "support/crafted_pictures.h"
#include "support/temporary_directory.h"
#include "web/page_drawing.h"
#include "web/png_bytes_reader.h"

namespace plant {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The readers under test take file paths, so bytes are written under the test's temporary
// directory first.
std::string WriteFile(const testing::TemporaryDirectory& directory, const std::string& name, const Bytes& bytes) {
  const std::string path = directory.path() + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// A canvas with every colour the plant uses, at an odd width so that the last byte of a row is half used.
RasterCanvas Painted() {
  // Sixty dots cycle through five palette indices and four pen widths; the multipliers 97 and 53
  // scatter them across the canvas.
  RasterCanvas canvas(37, 21, 2);
  const std::int16_t colours[] = {0, 2, 4, 10, 14};
  for (int i = 0; i < 60; ++i) {
    canvas.SetPenColour(PaletteColour(colours[i % 5]));
    canvas.SetPenWidth(static_cast<std::int16_t>(1 + i % 4));
    canvas.PlotPoint(static_cast<float>(i * 97 % 560), static_cast<float>(i * 53 % 320));
  }
  return canvas;
}

TEST(PngBytesTest, LibspngReadsTheCanvasItsTextsAndItsDensity) {
  const testing::TemporaryDirectory directory;
  const RasterCanvas canvas = Painted();
  const std::string recipe(5000, 'r');  // long enough to be deflated
  std::string russian;
  for (int n = 0; n < 40; ++n) russian += "Растение ";  // UTF-8, and deflated too
  const std::vector<PictureText> texts = {{"Software", "plant-page 1.0.0"}, {"plant recipe", recipe},
                                      {"Description", "Растение"}, {"Comment", russian}};
  // 7559 pixels per metre is stored and must come back unchanged.
  const Bytes png = CanvasPngBytes(canvas, 7559, texts);
  const DecodedPng decoded = ReadPng(WriteFile(directory, "page.png", png));
  ASSERT_EQ(decoded.width, canvas.width());
  ASSERT_EQ(decoded.height, canvas.height());
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Rgb colour = canvas.colour(x, y);
      const std::uint32_t expected = 0xFF000000u | std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
      // Pixels come back row by row as opaque 0xAARRGGBB, so pixel (x, y) sits at y × width + x.
      ASSERT_EQ(decoded.pixels[static_cast<std::size_t>(y) * canvas.width() + x], expected) << x << ", " << y;
    }
  }
  // The texts must come back in the order written.
  EXPECT_EQ(decoded.texts, texts);
  EXPECT_EQ(decoded.pixelsPerMetre, 7559u);
}

TEST(PngBytesTest, ThePagesPictureNamesItsProgramAndSaysWhatItShowsInRussian) {
  const testing::TemporaryDirectory directory;
  // A 40 by 30 canvas at scale 1 pressed with 2 crowns, the numbers the Russian description below
  // must state.
  PageDrawing drawing({40, 30, 1});
  drawing.Press(2, 0.5f, {}, 0);
  const PagePicture png = drawing.Png();
  // The recipe must fit into the picture, or the reads below would have no recipe to check.
  ASSERT_EQ(png.recipeLeftOut, std::nullopt);
  const DecodedPng decoded = ReadPng(WriteFile(directory, "page.png", png.bytes));
  ASSERT_GE(decoded.texts.size(), 3u);
  EXPECT_EQ(decoded.texts[0], (PictureText{"Software", "plant-page " + std::string(kVersion)}));
  EXPECT_EQ(decoded.texts[1], (PictureText{"Description", "Растение, нарисованное на странице за 1 нажатие (кроны: 2), "
                                                      "40x30 логических точек в масштабе 1"}));
  EXPECT_EQ(RecipeOfPictureBytes(png.bytes, "page.png").program, "plant-page " + std::string(kVersion));
}

// The page saves its picture without zlib, and it must cost no more than the renderer's with zlib.
TEST(PngBytesTest, ThePagesPictureIsNoLargerThanTheRenderersOfTheSamePixels) {
  const testing::TemporaryDirectory directory;
  PageDrawing drawing({1024, 625, 1});
  drawing.Press(2, 43200.25f, {}, 0);
  const Bytes page = drawing.Png().bytes;
  const std::string rendered = directory.path() + "/rendered.png";
  // The same size, answer and clock as the page's drawing above, so both pictures hold the same
  // pixels.
  const testing::CommandRun run =
      testing::RunCommand(std::string(PLANT_RENDER) + " -q --answer 2 --clock 43200.25 --size 1024x625 -o " + rendered);
  ASSERT_EQ(run.status, 0) << run.out;
  std::ifstream in(rendered, std::ios::binary);
  const Bytes renderer{std::istreambuf_iterator<char>(in), {}};
  EXPECT_LE(page.size(), renderer.size()) << "the page's " << page.size() << " bytes, the renderer's " << renderer.size();
  const DecodedPng fromPage = ReadPng(WriteFile(directory, "page.png", page));
  const DecodedPng fromRenderer = ReadPng(rendered);
  EXPECT_EQ(fromPage.width, 1024);
  // The height is compared with the renderer's rather than with a fixed 625.
  EXPECT_EQ(fromPage.height, fromRenderer.height);
  EXPECT_TRUE(fromPage.pixels == fromRenderer.pixels);  // not printed: a million of them
}

Bytes LibspngPng(const testing::TemporaryDirectory& directory, const std::vector<PictureText>& texts) {
  const std::string path = directory.path() + "/spng.png";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const Rgb palette[2] = {{255, 255, 255}, {0, 0, 0}};
  // A 3 by 2 picture whose every pixel is palette index 1; only the texts matter to the tests that
  // use it.
  WritePng(file, {3, 2, palette}, [](int, std::uint8_t* row) { row[0] = row[1] = row[2] = 1; }, {texts, 0});
  std::fclose(file);
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PngBytesTest, ReadsEveryKindOfTextChunkLibspngWrites) {
  const testing::TemporaryDirectory directory;
  // tEXt, zTXt, and iTXt for the UTF-8 one.
  const std::vector<PictureText> texts = {{"short", "plain"}, {"long", std::string(3000, 'x')}, {"Title", "Растение"}};
  const Bytes png = LibspngPng(directory, texts);
  // A limit of 1 MiB, far above these texts, so only the reading is tested.
  EXPECT_EQ(ReadPictureTextsOfBytes(png, {.mostTextBytes = 1 << 20}, "spng.png"), texts);
}

// The reason a picture's texts are refused for, or none when they are read.
std::optional<Reason> Refusal(const Bytes& png, std::size_t mostTextBytes) {
  try {
    ReadPictureTextsOfBytes(png, {.mostTextBytes = mostTextBytes}, "dropped.png");
    return std::nullopt;
  } catch (const Failed& failed) {
    // Every refusal of a picture's texts must name the reading action and the path given to the
    // reader.
    EXPECT_EQ(failed.failure().action, Action::kReadPicture);
    EXPECT_EQ(failed.failure().path, "dropped.png");
    return failed.failure().reason;
  }
}

TEST(PngBytesTest, RefusesWhatIsNoPngDamagedOrTooWordy) {
  const testing::TemporaryDirectory directory;
  const Bytes png = LibspngPng(directory, {{"plant recipe", std::string(3000, 'x')}});
  // The limit is inclusive: 3000 text bytes pass at 3000 and are refused at 2999.
  EXPECT_EQ(Refusal(png, 3000), std::nullopt);
  EXPECT_EQ(Refusal(png, 2999), Reason::kTooMuchText);
  EXPECT_EQ(Refusal({}, 100), Reason::kEmpty);
  EXPECT_EQ(Refusal(Bytes{'B', 'M', '6', 0, 0, 0}, 100), Reason::kNotPng);
  EXPECT_EQ(Refusal(Bytes{'G', 'I', 'F', '8', '9', 'a'}, 100), Reason::kEndsEarly);  // a GIF, cut short
  // Byte 20 lies in the header chunk's data, past the 8-byte signature and the 8 bytes of length
  // and type. png.size() − 3 falls in the last chunk's checksum.
  for (const std::size_t at : {std::size_t{20}, png.size() / 2, png.size() - 3}) {  // the header, a text, the end
    Bytes damaged = png;
    damaged[at] ^= 0x10;
    EXPECT_EQ(Refusal(damaged, 1 << 20), Reason::kChunkChecksumFails) << "byte " << at;
  }
  // Cutting 12 bytes removes the whole closing chunk; cutting 20 ends the picture inside the chunk
  // before it.
  EXPECT_EQ(Refusal(Bytes(png.begin(), png.end() - 12), 1 << 20), Reason::kEndsEarly);
  EXPECT_EQ(Refusal(Bytes(png.begin(), png.end() - 20), 1 << 20), Reason::kEndsEarly);
}

TEST(PngBytesTest, ARecipeIsTakenOnlyWhenThereIsExactlyOne) {
  const testing::TemporaryDirectory directory;
  const std::string recipe = "plant recipe 1\nprogram plant 1.0.0\ncanvas 20x10 scale 1\npress 1 drawn\nclock 5*3\n";
  const auto refusal = [&](const std::vector<PictureText>& texts) -> std::optional<Failure> {
    try {
      RecipeOfPictureBytes(LibspngPng(directory, texts), "dropped.png");
      return std::nullopt;
    } catch (const Failed& failed) {
      return failed.failure();
    }
  };
  // Two equal copies of the recipe are taken as one; only copies that differ are refused.
  EXPECT_EQ(refusal({{"plant recipe", recipe}, {"plant recipe", recipe}}), std::nullopt);
  EXPECT_EQ(refusal({{"plant recipe", recipe}, {"plant recipe", recipe + "press 1 drawn\n"}}),
            RecipeFailure(Action::kReplayPicture, "dropped.png", Reason::kDamagedRecipe, {.fault = RecipeFault::kTwoThatDiffer}));
  EXPECT_EQ(refusal({{"Software", "other"}}), OwnFailure(Action::kReplayPicture, "dropped.png", Reason::kNoRecipe));
  // Only the reason is checked here, since the recipe's version line is what is wrong.
  EXPECT_EQ(refusal({{"plant recipe", "plant recipe 2\n"}})->reason, Reason::kDamagedRecipe);
}

// The page reads a picture from outside as plant-render reads its file: the same verdict, in the
// same words, for every picture crafted to break a rule, and the same recipe for the good ones.
TEST(PngBytesTest, ThePageAndTheRendererGiveEveryPictureTheSameVerdict) {
  const testing::TemporaryDirectory directory;
  const auto failureOf = [](const auto& read) -> std::optional<Failure> {
    try {
      read();
      return std::nullopt;
    } catch (const Failed& failed) {
      return failed.failure();
    }
  };
  for (const testing::CraftedPicture& picture : testing::CraftedPictures()) {
    const std::string path = WriteFile(directory, picture.name + ".png", picture.png);
    // The file reader and the byte reader get the same path, so their failures can be compared
    // field by field.
    const std::optional<Failure> fromFile = failureOf([&] { RecipeOfPicture(path); });
    const std::optional<Failure> fromBytes = failureOf([&] { RecipeOfPictureBytes(picture.png, path); });
    EXPECT_EQ(fromFile, fromBytes) << picture.name << ": " << (fromFile ? Failed(*fromFile).what() : "read")
                                   << " / " << (fromBytes ? Failed(*fromBytes).what() : "read");
    // Each crafted picture says whether it should be refused; a picture without a refusal must
    // read under both readers.
    ASSERT_EQ(fromFile.has_value(), picture.refusal.has_value()) << picture.name;
    if (!fromFile) continue;
    EXPECT_EQ(fromFile->action, picture.action) << picture.name;
    EXPECT_EQ(fromFile->reason, *picture.refusal) << picture.name << ": " << Failed(*fromFile).what();
    EXPECT_EQ(fromFile->number, picture.number) << picture.name;
    // The detail is checked only when the crafted picture names one.
    if (!picture.detail.empty()) {
      EXPECT_EQ(fromFile->detail, picture.detail) << picture.name;
    }
  }
}

}  // namespace
}  // namespace plant
