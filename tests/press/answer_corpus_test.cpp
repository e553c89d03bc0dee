#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/answer_property.h"
#include "support/corpus_files.h"

namespace plant {
namespace {

// Replays the fuzzer's committed corpus, so every input it has kept is checked on every run, with
// or without clang.
TEST(AnswerCorpus, EveryKeptInputHoldsTheProperties) {
  const auto files = testing::CorpusFiles(ANSWER_CORPUS);
  ASSERT_GE(files.size(), 10u);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    testing::CheckAnswerProperties(bytes.data(), bytes.size());
  }
}

}  // namespace
}  // namespace plant
