/*
 * Tests the PNG writer and reader, along with the text reader and the GIF output, by writing a
 * small test picture into each fixture's temporary directory and reading it back to compare
 * pixels, texts and density. The program's own pictures go through WritePng via WritePicture,
 * either indexed or as RGB from one palette. Kinds the program never makes are written with
 * libspng directly. Damaged files are made by editing the bytes with the chunk tools, refixing
 * checksums where only one fault is wanted. Failures are checked through the English words of
 * `Failed`, whole with ErrorFrom or in part with Mentions.
 */
#include <gtest/gtest.h>
#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "canvas/palette.h"
#include "failure/failure_words.h"
#include "picture/gif_animation.h"
#include "picture/output_file.h"
#include "support/png_reader.h"
#include "picture/picture_texts.h"
#include "picture/png_writer.h"
#include "support/png_chunks.h"
#include "support/temporary_directory.h"

namespace plant {
namespace {

using namespace testing;  // the chunk tools

// Odd sizes, so packed rows end in a partial byte.
constexpr int kWidth = 37;
constexpr int kHeight = 23;

// Gives each pixel an index below `colours` that varies with x, y and their product, so no two
// rows repeat. For example, x=2, y=1 and 16 colours give (14 + 3 + 2) % 16 = 3.
std::uint8_t IndexAt(int x, int y, std::size_t colours) {
  return static_cast<std::uint8_t>((x * 7 + y * 3 + x * y) % colours);
}

// Packs a colour as ARGB with full alpha, the form in which ReadPng gives its pixels; {1, 2, 3}
// becomes 0xFF010203.
std::uint32_t Opaque(Rgb colour) { return 0xFF000000u | colour.red << 16 | colour.green << 8 | colour.blue; }

std::vector<Rgb> ProgramPalette(std::size_t colours) {
  std::vector<Rgb> palette;
  // Wraps around the program's 16 colours, so a 17th entry would repeat the first one.
  for (std::size_t i = 0; i < colours; ++i) palette.push_back(PaletteColour(static_cast<std::int16_t>(i % 16)));
  if (colours > 16) palette.back() = {1, 2, 3};  // keeps every entry distinct
  return palette;
}

// Writes the test picture, indexed with `palette` or as RGB of the same colours.
void WritePicture(std::FILE* file, const std::vector<Rgb>& palette, bool indexed, const PngMetadata& metadata,
                  int width = kWidth, int height = kHeight, int level = -1) {
  // The palette stays empty for RGB, so WritePng takes three bytes per pixel instead of one index.
  PngLayout layout{width, height, {}, level};
  if (indexed) layout.palette = palette;
  // Called once for each row y; it fills either one index byte per pixel or an RGB triple at 3 *
  // x.
  WritePng(file, layout, [&](int y, std::uint8_t* row) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t index = IndexAt(x, y, palette.size());
      if (indexed) {
        row[x] = index;
      } else {
        row[3 * x] = palette[index].red, row[3 * x + 1] = palette[index].green, row[3 * x + 2] = palette[index].blue;
      }
    }
  }, metadata);
}

// The test picture's colours, as ReadPng gives them.
void ExpectTestPicture(const DecodedPng& picture, const std::vector<Rgb>& palette) {
  ASSERT_EQ(picture.width, kWidth);
  ASSERT_EQ(picture.height, kHeight);
  // The size is checked before the loop so that indexing cannot run past the pixels.
  ASSERT_EQ(picture.pixels.size(), std::size_t{kWidth * kHeight});
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // ASSERT stops at the first wrong pixel and names its coordinates, rather than reporting all
      // 851 of them.
      ASSERT_EQ(picture.pixels[y * kWidth + x], Opaque(palette[IndexAt(x, y, palette.size())])) << x << "," << y;
    }
  }
}

// The English words of the failure that `action` throws.
std::string ErrorFrom(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failed& error) {
    return error.what();
  }
  return "(no error)";
}

::testing::AssertionResult Mentions(const std::string& message, const std::string& part) {
  // Returns an AssertionResult so that a failure shows the whole message beside the missing part.
  if (message.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << message << "\" does not mention \"" << part << "\"";
}

class PngTest : public ::testing::Test {
 protected:
  // Every call overwrites the same picture.png. The fclose result is checked because buffered
  // bytes may fail only when the file is closed.
  std::string Write(const std::vector<Rgb>& palette, bool indexed, const PngMetadata& metadata = {}) {
    const std::string path = directory.File("picture.png");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    WritePicture(file, palette, indexed, metadata);
    EXPECT_EQ(std::fclose(file), 0);
    return path;
  }
  TemporaryDirectory directory;
};

TEST_F(PngTest, IndexedAndRgbPicturesComeBackWithTheirTextsAndDensity) {
  PngMetadata metadata;
  metadata.texts = {{"Title", "Plant 7"},
                    {"Comment", "two lines\nof text"},
                    {"Description", std::string(3000, 'x') + " long enough to be deflated"},
                    {"Author", "Ren\xC3\xA9"},  // UTF-8
                    {"Recipe", "Bl\xC3\xBCte " + std::string(2000, 'y')}};
  // 3780 pixels per metre is about 96 per inch (3780 / 39.37).
  metadata.pixelsPerMetre = 3780;
  const std::vector<Rgb> palette = ProgramPalette(16);
  for (const bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "indexed" : "RGB");
    const std::string path = Write(palette, indexed, metadata);

    const DecodedPng picture = ReadPng(path);
    ExpectTestPicture(picture, palette);
    EXPECT_EQ(picture.texts, metadata.texts);
    EXPECT_EQ(picture.pixelsPerMetre, 3780u);
    // The texts-only reader must agree with the full decoder.
    EXPECT_EQ(ReadPictureTexts(path), metadata.texts);

    // Every text precedes the image data, and long ones are compressed.
    std::vector<std::string> types;
    for (const Chunk& chunk : Chunks(directory.Read("picture.png"))) types.push_back(chunk.type);
    // If a kind is missing, find returns end, which is never before the first IDAT, so this check
    // also requires all three text kinds to be present.
    const auto firstImageData = std::find(types.begin(), types.end(), "IDAT");
    for (const char* kind : {"tEXt", "zTXt", "iTXt"})
      EXPECT_LT(std::find(types.begin(), types.end(), kind), firstImageData) << kind;
  }
}

TEST_F(PngTest, IndexedPixelsArePackedAsTightlyAsThePaletteAllows) {
  struct Case { std::size_t colours; int bitDepth; };
  // Each case expects the smallest depth that holds the palette: 2 colours need 1 bit, 3 need 2,
  // 16 need 4 and 17 need 8.
  for (const Case& test : {Case{2, 1}, Case{3, 2}, Case{16, 4}, Case{17, 8}}) {
    SCOPED_TRACE(test.colours);
    const std::vector<Rgb> palette = ProgramPalette(test.colours);
    const std::string path = Write(palette, true);
    // Byte 24 is the IHDR bit depth: 8 signature bytes, then 4 for the length, 4 for the type, 4
    // for the width and 4 for the height.
    EXPECT_EQ(directory.Read("picture.png").at(24), test.bitDepth);
    ExpectTestPicture(ReadPng(path), palette);
  }
}

TEST_F(PngTest, TextsAfterTheImageDataAreFoundInFileOrder) {
  const std::string path = Write(ProgramPalette(16), true, {{{"Title", "first"}, {"Software", "second"}}});
  Bytes png = directory.Read("picture.png");
  const Chunk title = First(png, "tEXt");
  // A whole chunk is 12 + length bytes: 4 for the length, 4 for the type, the data, then 4 for the
  // CRC.
  const Bytes moved(png.begin() + title.offset, png.begin() + title.offset + 12 + title.length);
  png.erase(png.begin() + title.offset, png.begin() + title.offset + moved.size());
  // IEND has no data, so its chunk is the last 12 bytes.
  png.insert(png.end() - 12, moved.begin(), moved.end());  // just before IEND
  WriteBytes(path, png);
  const std::vector<PictureText> expected = {{"Software", "second"}, {"Title", "first"}};
  EXPECT_EQ(ReadPng(path).texts, expected);
  EXPECT_EQ(ReadPictureTexts(path), expected);
}

// Kinds of PNG this program never writes, made with libspng itself: all come back as opaque RGB,
// and a density that is not square pixels per metre is no density.
TEST_F(PngTest, OtherProgramsPngsDecodeToOpaqueColoursAndUtf8Texts) {
  struct Case { const char* name; std::uint8_t colourType, bitDepth, interlace; spng_phys density; };
  // No case is square with a metre unit: the first has unit 0, and the others differ in x and y.
  // So every one expects a density of 0.
  for (const Case& test : {Case{"interlaced RGB", 2, 8, 1, {3780, 3780, 0}}, Case{"RGBA", 6, 8, 0, {3780, 3000, 1}},
                           Case{"grey", 0, 8, 0, {3000, 3780, 1}}, Case{"16-bit interlaced RGBA", 6, 16, 1, {1, 2, 1}}}) {
    SCOPED_TRACE(test.name);
    // Colour type 0 is grey with one channel, 2 is RGB with three, and 6 is RGBA with four.
    const int channels = test.colourType == 0 ? 1 : test.colourType == 2 ? 3 : 4;
    const int sampleBytes = test.bitDepth / 8;
    Bytes image(static_cast<std::size_t>(kWidth * kHeight * channels * sampleBytes));
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i * 31 + i / 7);

    spng_ctx* encoder = spng_ctx_new(SPNG_CTX_ENCODER);
    std::FILE* file = std::fopen(directory.File("other.png").c_str(), "wb");
    spng_set_png_file(encoder, file);
    spng_ihdr header{kWidth, kHeight, test.bitDepth, test.colourType, 0, 0, test.interlace};
    spng_set_ihdr(encoder, &header);
    // The Latin-1 byte in this tEXt must come back as the two-byte UTF-8 form checked below.
    spng_text latin1{"Author", SPNG_TEXT, 5, const_cast<char*>("Andr\xE9"), 0, 0, nullptr, nullptr};
    spng_set_text(encoder, &latin1, 1);
    spng_phys density = test.density;
    spng_set_phys(encoder, &density);
    // SPNG_FMT_RAW takes the buffer in the PNG's own sample layout, which is why 16-bit samples
    // are read as big-endian below.
    ASSERT_EQ(spng_encode_image(encoder, image.data(), image.size(), SPNG_FMT_RAW, SPNG_ENCODE_FINALIZE), 0);
    spng_ctx_free(encoder);
    std::fclose(file);
    const DecodedPng picture = ReadPng(directory.File("other.png"));
    ASSERT_EQ(picture.pixels.size(), std::size_t{kWidth * kHeight});
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      // The samples are given big-endian, and 8 bits keep the high byte of a 16-bit one.
      const auto sample = [&](int channel) -> std::uint32_t { return image[(i * channels + channel) * sampleBytes]; };
      // Grey is repeated into all three channels: a sample of 0x40 gives 0xFF404040. Any alpha is
      // dropped, so the pixel is opaque.
      const std::uint32_t expected = channels == 1 ? 0xFF000000u | sample(0) * 0x010101u
                                                   : 0xFF000000u | sample(0) << 16 | sample(1) << 8 | sample(2);
      ASSERT_EQ(picture.pixels[i], expected) << i;
    }
    EXPECT_EQ(picture.texts, (std::vector<PictureText>{{"Author", "Andr\xC3\xA9"}}));
    EXPECT_EQ(picture.pixelsPerMetre, 0u);
  }
}

TEST_F(PngTest, DamagedOrOversizedFilesAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    std::string extraText;
    PngLimits limits;
    const char* reason;
  };
  // The width goes at offset 16 and the height at 20. The IHDR CRC is then recomputed, so only the
  // size is wrong.
  const auto setSize = [](std::uint32_t width, std::uint32_t height) {
    return [=](Bytes& png) { PutU32(png, 16, width), PutU32(png, 20, height), FixCrc(png, First(png, "IHDR")); };
  };
  const std::vector<Case> cases = {
      {"not a PNG", [](Bytes& png) { png.assign({'G', 'I', 'F', '8', '9', 'a', 0, 0, 1, 0, 1, 0}); }, "", {}, "not a PNG file"},
      {"empty", [](Bytes& png) { png.clear(); }, "", {}, "it is empty"},
      {"cut in the signature", [](Bytes& png) { png.resize(5); }, "", {}, "ends early"},
      {"cut in the image data", [](Bytes& png) { png.resize(First(png, "IDAT").offset + 30); }, "", {}, "ends early"},
      {"cut before its end", [](Bytes& png) { png.resize(png.size() - 12); }, "", {}, "ends early"},
      {"header checksum", [](Bytes& png) { png[First(png, "IHDR").offset + 21] ^= 1; }, "", {}, "damaged"},
      {"text checksum", [](Bytes& png) { png[First(png, "tEXt").offset + 8] ^= 1; }, "", {}, "damaged"},
      {"image data", [](Bytes& png) { png[First(png, "IDAT").offset + 9] ^= 0x55, FixCrc(png, First(png, "IDAT")); }, "",
       {}, "damaged"},
      {"too wide", setSize(100000, 20), "", {}, "too large"},
      {"too many pixels", setSize(30000, 30000), "", {}, "30000 x 30000 pixels"},
      {"beyond given limits", nullptr, "", {.mostPixelsASide = 30}, "too large"},
      {"plain text beyond the limit", nullptr, std::string(200, 't'), {.mostTextBytes = 100}, "exceed the limit of"},
      {"text inflating beyond the limit", nullptr, std::string(1 << 20, 'z'), {.mostTextBytes = 64 << 10},
       "exceed the limit of"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    PngMetadata metadata{{{"Title", "damaged"}}};
    if (!test.extraText.empty()) metadata.texts.push_back({"Comment", test.extraText});
    const std::string path = Write(ProgramPalette(16), true, metadata);
    Bytes png = directory.Read("picture.png");
    // The std::function is empty for the cases that rely only on limits.
    if (test.damage) test.damage(png);
    WriteBytes(path, png);
    const std::string message = ErrorFrom([&] { ReadPng(path, test.limits); });
    // Each reason is only part of the message, which also holds libspng's or the reader's wording.
    EXPECT_TRUE(Mentions(message, "Cannot read " + path + ": "));
    EXPECT_TRUE(Mentions(message, test.reason));
  }
}

TEST_F(PngTest, AMissingFileIsRefusedWithTheSystemsReason) {
  const std::string path = directory.File("missing.png");
  EXPECT_EQ(ErrorFrom([&] { ReadPng(path); }), "Cannot read " + path + ": No such file or directory");
}

// A small picture fails only when the stream is flushed, a large one while rows are encoded.
TEST_F(PngTest, AFullDeviceFailsTheWriteWithTheSystemsReason) {
  for (const int side : {8, 700}) {
    SCOPED_TRACE(side);
    // Opening /dev/full succeeds; only the writes to it fail.
    std::FILE* full = std::fopen("/dev/full", "wb");
    EXPECT_TRUE(Mentions(ErrorFrom([&] { WritePicture(full, ProgramPalette(16), false, {}, side, side, 0); }),
                         "No space left on device"));
    std::fclose(full);
  }
}

// giflib guesses "disk full?" for any write it could not make: the file's own reason is said
// instead, in both languages, as for a PNG.
TEST_F(PngTest, AFullDeviceFailsAGrowthWithTheSystemsReason) {
  std::optional<Failure> failure;
  // Adding the frames, Finish and Commit all write through the same OutputFile, so the failure may
  // arise at any of them, and the first one thrown is caught.
  try {
    OutputFile file("/dev/full");
    GifAnimation gif(file, false, {});
    const GrowthFrame frame{0, 0, 300, 300, std::vector<std::uint8_t>(300 * 300, 1), 2};
    for (int i = 0; i < 4; ++i) gif.Add(frame);
    gif.Finish();
    file.Commit();
  } catch (const Failed& failed) {
    failure = failed.failure();
  }
  ASSERT_TRUE(failure);
  EXPECT_EQ(InEnglish(*failure), "Cannot write /dev/full: No space left on device");
  // The Russian words must give the device's reason too, not giflib's guess.
  EXPECT_TRUE(Mentions(InRussian(*failure), "на диске нет места")) << InRussian(*failure);
}

TEST_F(PngTest, PicturesThePngCannotHoldAreRefused) {
  const std::vector<Rgb> palette = ProgramPalette(4);
  // With four colours, only row 5 holds an index outside the palette: index 4, past the last valid
  // index of 3.
  const PngRowSource outsidePalette = [](int y, std::uint8_t* row) { std::fill(row, row + kWidth, y == 5 ? 4 : 0); };
  const PngRowSource blank = [](int, std::uint8_t* row) { std::fill(row, row + kWidth, 0); };
  // The row sources are held by reference, which works because the named sources outlive the loop.
  struct Case { const char* name; const PngRowSource& rows; PngMetadata metadata; const char* reason; };
  for (const Case& test : {Case{"index outside the palette", outsidePalette, {}, "beyond the palette"},
                           Case{"empty text", blank, {{{"Title", ""}}}, "is empty"},
                           Case{"NUL in a text", blank, {{{"Title", std::string("a\0b", 3)}}}, "NUL"},
                           Case{"long keyword", blank, {{{std::string(80, 'k'), "text"}}}, "1 to 79"},
                           Case{"keyword with a leading space", blank, {{{" Title", "text"}}}, "keyword"}}) {
    SCOPED_TRACE(test.name);
    std::FILE* file = std::fopen(directory.File("refused.png").c_str(), "wb");
    // This layout is indexed with the four-colour palette, so rows are read as indices.
    EXPECT_TRUE(Mentions(ErrorFrom([&] { WritePng(file, {kWidth, kHeight, palette}, test.rows, test.metadata); }),
                         test.reason));
    std::fclose(file);
  }
}

}  // namespace
}  // namespace plant
