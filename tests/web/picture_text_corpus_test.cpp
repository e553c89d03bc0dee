#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/picture_text_property.h"
#include "support/corpus_files.h"

namespace plant {
namespace {

// Replays the picture-text fuzzer's committed corpus on every run, with or without clang: both
// programs' readers give every kept file the same verdict, and giflib reads the GIFs they read.
TEST(PictureTextCorpus, BothReadersAndGiflibAgreeOnEveryKeptFile) {
  const auto files = testing::CorpusFiles(PICTURE_TEXT_CORPUS);
  ASSERT_GE(files.size(), 10u);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const testing::TextVerdict native = testing::NativeVerdict(bytes);
    EXPECT_EQ(testing::PageVerdict(bytes).refusal, native.refusal);
    EXPECT_EXIT((testing::CheckPictureTextsAgree(bytes.data(), bytes.size()), std::exit(0)), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace plant
