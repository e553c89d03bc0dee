#include "picture/picture_texts.h"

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
#include <utility>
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
  AppendChunk(png, "tEXt", std::string("Title\0Gr\xFCn", 10));               // Latin-1
  AppendChunk(png, "zTXt", std::string("Comment\0\0", 9) + Deflated("deflated"));
  AppendChunk(png, "IDAT", std::string(200000, '\x55'));                      // no zlib stream at all
  AppendChunk(png, "iTXt", std::string("Author\0\0\0ru\0\0", 13) + "Рената");  // UTF-8, after the image
  AppendChunk(png, "iTXt", std::string("Note\0\1\0\0\0", 9) + Deflated("Заметка"));
  AppendChunk(png, "IEND", "");
  return png;
}

class PngTextsTest : public ::testing::Test {
 protected:
  std::string Written(const Bytes& png) {
    WriteBytes(directory.File("p.png"), png);
    return directory.File("p.png");
  }
  // The failure ReadPictureTexts throws, or nothing.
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
  const std::vector<PictureText> expected = {
      {"Title", "Gr\xC3\xBCn"}, {"Comment", "deflated"}, {"Author", "Рената"}, {"Note", "Заметка"}};
  EXPECT_EQ(ReadPictureTexts(Written(HugePictureWithTexts())), expected);
}

// The limits hold for every text, plain or compressed, whatever its keyword: a stream is refused as
// soon as it passes them, even when it ends just past them. (Every other refusal is in the table
// of crafted pictures both readers share.)
TEST_F(PngTextsTest, TextsAreReadUpToTheirLimitsAndNoFurther) {
  const auto withTexts = [](const std::vector<std::pair<std::string, std::string>>& chunks) {
    Bytes png = PngStart(1, 1);
    for (const auto& [type, data] : chunks) AppendChunk(png, type, data);
    AppendChunk(png, "IEND", "");
    return png;
  };
  const std::string fifty(50, 'x');
  const struct {
    const char* name;
    Bytes png;
    std::optional<Reason> reason;
    long long number = 0;
  } cases[] = {
      {"three texts of 100 bytes in all", withTexts({{"tEXt", std::string("A\0", 2) + fifty},
                                                    {"zTXt", std::string("B\0\0", 3) + Deflated(std::string(49, 'y'))},
                                                    {"iTXt", std::string("C\0\0\0\0\0z", 7)}}),
       std::nullopt},
      {"a text past the limit", withTexts({{"tEXt", std::string("T\0", 2) + std::string(101, 'x')}}),
       Reason::kTooMuchText, 100},
      {"texts past the limit together", withTexts({{"tEXt", std::string("A\0", 2) + fifty},
                                                   {"tEXt", std::string("B\0", 2) + fifty + "x"}}),
       Reason::kTooMuchText, 100},
      {"a text inflating far past the limit",
       withTexts({{"zTXt", std::string("T\0\0", 3) + Deflated(std::string(5000, 'z'))}}), Reason::kTooMuchText, 100},
      {"a text inflating one byte past the limit",
       withTexts({{"zTXt", std::string("T\0\0", 3) + Deflated(std::string(101, 'z'))}}), Reason::kTooMuchText, 100},
      {"an international text inflating one byte past the limit",
       withTexts({{"iTXt", std::string("T\0\1\0\0\0", 6) + Deflated(std::string(101, 'z'))}}), Reason::kTooMuchText,
       100},
      {"four texts", withTexts(std::vector<std::pair<std::string, std::string>>(4, {"tEXt", std::string("T\0x", 3)})),
       Reason::kTooManyChunks, 3},
  };
  for (const auto& c : cases) {
    const std::string path = Written(c.png);
    const std::optional<Failure> failure = FailureOf([&] { ReadPictureTexts(path, {.mostTextBytes = 100, .mostTexts = 3}); });
    ASSERT_EQ(failure.has_value(), c.reason.has_value()) << c.name << (failure ? Failed(*failure).what() : "");
    if (!failure) continue;
    EXPECT_EQ(*failure, OwnFailure(Action::kReadPicture, path, *c.reason, c.number)) << c.name << ": " << Failed(*failure).what();
  }
}

// Standard input reads as a file does: a pipe that cannot seek.
TEST_F(PngTextsTest, ReadsStandardInput) {
  const int saved = dup(STDIN_FILENO);
  const int file = open(Written(HugePictureWithTexts()).c_str(), O_RDONLY);
  dup2(file, STDIN_FILENO);
  const std::vector<PictureText> read = ReadPictureTexts("-");
  dup2(saved, STDIN_FILENO);
  close(saved), close(file);
  EXPECT_EQ(read.size(), 4u);
}

// A stop ends the read of an endless stream of image data at once.
TEST_F(PngTextsTest, AStopEndsTheReadAtOnce) {
  int pipe[2];
  ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
  const auto previous = signal(SIGPIPE, SIG_IGN);  // the writer's end, once the reader has gone
  std::jthread writer([&](std::stop_token done) {
    Bytes png = PngStart(1, 1);
    png.insert(png.end(), {0x7F, 0xFF, 0xFF, 0xFF, 'I', 'D', 'A', 'T'});  // 2 GiB of image data follow
    const std::string endless(65536, '\0');
    if (write(pipe[1], png.data(), png.size()) < 0) return;
    while (!done.stop_requested() && write(pipe[1], endless.data(), endless.size()) > 0) {
    }
  });
  std::stop_source stop;
  std::jthread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.request_stop();
  });
  const std::optional<Failure> failure =
      FailureOf([&] { ReadPictureTexts("/proc/self/fd/" + std::to_string(pipe[0]), {}, stop.get_token()); });
  writer.request_stop();
  close(pipe[0]);  // the writer's next write fails, and it ends
  writer.join();
  close(pipe[1]);
  signal(SIGPIPE, previous);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->error, EINTR);
}

}  // namespace
}  // namespace plant
