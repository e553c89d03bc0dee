#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/picture_text_property.h"
#include "support/temporary_directory.h"

namespace plant {
namespace {

// Replays the picture-text fuzzer's committed corpus on every run, with or without clang: both
// programs' readers give every kept file the same verdict, and giflib reads the GIFs they read.
TEST(PictureTextCorpus, BothReadersAndGiflibAgreeOnEveryKeptFile) {
  const std::string corpus = PICTURE_TEXT_CORPUS;
  const std::vector<std::string> names = testing::TemporaryDirectory::ListDirectory(corpus);
  ASSERT_GE(names.size(), 10u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::ifstream in(corpus + "/" + name, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const testing::TextVerdict native = testing::NativeVerdict(bytes);
    EXPECT_EQ(testing::PageVerdict(bytes).refusal, native.refusal);
    EXPECT_EXIT((testing::CheckPictureTextsAgree(bytes.data(), bytes.size()), std::exit(0)), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace plant
