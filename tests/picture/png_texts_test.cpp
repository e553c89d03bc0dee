/*
 * Checks ReadPngTexts, which collects the keyword and text of every tEXt, zTXt and iTXt chunk as
 * UTF-8 without decoding the image data. The keywords of compressed texts that do not inflate go
 * into undecodable. A file it refuses makes it throw Failed, whose Failure carries the action, the
 * path, the reason and, for a limit, the limit. The fixture writes each picture into a temporary
 * directory, and FailureOf turns that throw into an optional. Further tests cover "-" for standard
 * input and a stop token that ends a read blocked on an endless stream.
 */
#include "picture/png_texts.h"

#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "failure/failure.h"
#include "support/png_chunks.h"
#include "support/temporary_directory.h"

namespace plant {
namespace {

using namespace testing;  // the chunk tools

// A picture claiming 16384 x 16384 pixels of 16-bit RGBA whose image data would never inflate:
// only a reader that leaves the image alone gets to its texts.
Bytes HugePictureWithTexts() {
  Bytes png = PngStart(16384, 16384, 16, 6);
  // tEXt data is the keyword, a NUL, then the text; the expected value shows the single Latin-1
  // byte coming back as two UTF-8 bytes.
  AppendChunk(png, "tEXt", std::string("Title\0Gr\xFCn", 10));               // Latin-1
  // zTXt puts a compression-method byte of 0 after the keyword's NUL, then the deflated text.
  AppendChunk(png, "zTXt", std::string("Comment\0\0", 9) + Deflated("deflated"));
  // The texts sit on both sides of this chunk, so all four come back only if the reader steps over
  // the image data instead of inflating it.
  AppendChunk(png, "IDAT", std::string(200000, '\x55'));                      // no zlib stream at all
  // The iTXt layout is keyword, NUL, compression flag 0, method 0, the language tag and its NUL,
  // and an empty translated keyword with its NUL, followed by plain UTF-8 text.
  AppendChunk(png, "iTXt", std::string("Author\0\0\0ru\0\0", 13) + "Рената");  // UTF-8, after the image
  // Compression flag 1 with an empty language tag and translated keyword, so the text that follows
  // is deflated.
  AppendChunk(png, "iTXt", std::string("Note\0\1\0\0\0", 9) + Deflated("Заметка"));
  AppendChunk(png, "IEND", "");
  return png;
}

class PngTextsTest : public ::testing::Test {
 protected:
  // Each call rewrites the same p.png, so every case in a loop gets the same path and replaces the
  // bytes written before it.
  std::string Written(const Bytes& png) {
    WriteBytes(directory.File("p.png"), png);
    return directory.File("p.png");
  }
  // The failure ReadPngTexts throws, or nothing.
  std::optional<Failure> FailureOf(const std::function<void()>& read) {
    try {
      read();
    } catch (const Failed& failed) {
      return failed.failure();
    }
    return std::nullopt;
  }
  TemporaryDirectory directory;
};

TEST_F(PngTextsTest, FindsEveryTextWithoutTouchingTheImage) {
  const PngTexts read = ReadPngTexts(Written(HugePictureWithTexts()));
  // The expected order is the chunk order in the file, including the two iTXt texts that come
  // after the image data.
  const std::vector<PngText> expected = {
      {"Title", "Gr\xC3\xBCn"}, {"Comment", "deflated"}, {"Author", "Рената"}, {"Note", "Заметка"}};
  EXPECT_EQ(read.texts, expected);
  EXPECT_TRUE(read.undecodable.empty());
}

// A compressed text that does not inflate is named, and the others are still read.
TEST_F(PngTextsTest, ACompressedTextThatDoesNotInflateIsNamed) {
  Bytes png = PngStart(1, 1);
  // The method byte is 0 but the bytes after it are no zlib stream, so inflation fails and only
  // this keyword is reported.
  AppendChunk(png, "zTXt", std::string("plant recipe\0\0", 14) + "not zlib");
  AppendChunk(png, "tEXt", std::string("Title\0kept", 10));
  AppendChunk(png, "IEND", "");
  const PngTexts read = ReadPngTexts(Written(png));
  EXPECT_EQ(read.texts, (std::vector<PngText>{{"Title", "kept"}}));
  EXPECT_EQ(read.undecodable, (std::vector<std::string>{"plant recipe"}));
}

TEST_F(PngTextsTest, RefusesWhatIsNoPngOrIsDamagedOrTooLarge) {
  const auto withText = [](const std::string& type, const std::string& data) {
    Bytes png = PngStart(1, 1);
    AppendChunk(png, type, data);
    AppendChunk(png, "IEND", "");
    return png;
  };
  // noEnd stops right after what PngStart writes, so the file ends with no IEND chunk.
  Bytes badHeader = PngStart(1, 1), badText = withText("tEXt", std::string("T\0x", 3)), noEnd = PngStart(1, 1);
  // Byte 20 lies past the 8-byte signature and the first chunk's 4-byte length and type, inside
  // the header's data, so the stored checksum no longer matches.
  badHeader[20] ^= 1;
  // One bit inside the tEXt chunk is flipped, so only the text chunk's checksum fails.
  badText[First(badText, "tEXt").offset + 9] ^= 1;
  // There is no IEND here, so the expected kTooManyChunks shows the fourth text is refused before
  // the missing end is noticed.
  Bytes manyTexts = PngStart(1, 1);
  for (int i = 0; i < 4; ++i) AppendChunk(manyTexts, "tEXt", std::string("T\0x", 3));
  // A signature followed straight by a text, with no header chunk before it.
  Bytes textFirst = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
  AppendChunk(textFirst, "tEXt", std::string("T\0x", 3));
  const Bytes whole = HugePictureWithTexts();
  const struct {
    const char* name;
    Bytes png;
    Reason reason;
    // Stays 0 except in the limit cases, where it is the limit that was passed: 100 text bytes or
    // 3 texts.
    long long number = 0;
  } cases[] = {
      {"empty", {}, Reason::kEmpty},
      {"another kind of file", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 1, 0}, Reason::kNotPng},
      {"cut in the signature", {137, 'P', 'N'}, Reason::kEndsEarly},
      {"cut in a chunk", Bytes(whole.begin(), whole.begin() + 5000), Reason::kEndsEarly},
      {"no end chunk", noEnd, Reason::kEndsEarly},
      {"header checksum", badHeader, Reason::kDamaged},
      {"text checksum", badText, Reason::kDamaged},
      {"text first", textFirst, Reason::kDamaged},
      {"text without a keyword", withText("tEXt", "no keyword"), Reason::kDamaged},
      {"text beyond the limit", withText("tEXt", std::string("T\0", 2) + std::string(101, 'x')), Reason::kTooMuchText, 100},
      {"text inflating beyond the limit", withText("zTXt", std::string("T\0\0", 3) + Deflated(std::string(5000, 'z'))),
       Reason::kTooMuchText, 100},
      {"too many texts", manyTexts, Reason::kTooManyChunks, 3},
  };
  for (const auto& c : cases) {
    const std::string path = Written(c.png);
    // These limits are small enough that 101 bytes of text, or 5000 bytes inflated from a short
    // deflate stream, go past them.
    const std::optional<Failure> failure = FailureOf([&] { ReadPngTexts(path, {.mostTextBytes = 100, .mostTexts = 3}); });
    ASSERT_TRUE(failure) << c.name;
    EXPECT_EQ(failure->action, Action::kReadPicture) << c.name;
    EXPECT_EQ(failure->path, path) << c.name;
    EXPECT_EQ(failure->reason, c.reason) << c.name << ": " << Failed(*failure).what();
    EXPECT_EQ(failure->number, c.number) << c.name;
  }
}

// Standard input reads as a file does: a pipe that cannot seek.
TEST_F(PngTextsTest, ReadsStandardInput) {
  const int saved = dup(STDIN_FILENO);
  const int file = open(Written(HugePictureWithTexts()).c_str(), O_RDONLY);
  dup2(file, STDIN_FILENO);
  const PngTexts read = ReadPngTexts("-");
  dup2(saved, STDIN_FILENO);
  close(saved), close(file);
  EXPECT_EQ(read.texts.size(), 4u);
}

// A stop ends the read of an endless stream of image data at once.
TEST_F(PngTextsTest, AStopEndsTheReadAtOnce) {
  int pipe[2];
  ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
  // With SIGPIPE ignored, a write after the read end is closed returns an error instead of ending
  // the test process.
  const auto previous = signal(SIGPIPE, SIG_IGN);  // the writer's end, once the reader has gone
  std::jthread writer([&](std::stop_token done) {
    Bytes png = PngStart(1, 1);
    png.insert(png.end(), {0x7F, 0xFF, 0xFF, 0xFF, 'I', 'D', 'A', 'T'});  // 2 GiB of image data follow
    const std::string endless(65536, '\0');
    if (write(pipe[1], png.data(), png.size()) < 0) return;
    // Writes zeros until a stop is requested or a write fails, so the reader never reaches the end
    // of the declared image data.
    while (!done.stop_requested() && write(pipe[1], endless.data(), endless.size()) > 0) {
    }
  });
  std::stop_source stop;
  std::jthread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.request_stop();
  });
  const std::optional<Failure> failure =
      FailureOf([&] { ReadPngTexts("/proc/self/fd/" + std::to_string(pipe[0]), {}, stop.get_token()); });
  // Order matters: the read end is closed before join so that a writer blocked in write wakes with
  // an error, and the SIGPIPE handler is restored only once the writer has ended.
  writer.request_stop();
  close(pipe[0]);  // the writer's next write fails, and it ends
  writer.join();
  close(pipe[1]);
  signal(SIGPIPE, previous);
  ASSERT_TRUE(failure);
  // The stop is reported as EINTR in the failure's error.
  EXPECT_EQ(failure->error, EINTR);
}

}  // namespace
}  // namespace plant
