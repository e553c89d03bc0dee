#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/recipe_property.h"
#include "support/corpus_files.h"

namespace plant {
namespace {

// Replays the recipe fuzzer's committed corpus, so every input it has kept is checked on every run,
// with or without clang.
TEST(RecipeCorpus, EveryKeptInputHoldsTheProperties) {
  const auto files = testing::CorpusFiles(RECIPE_CORPUS);
  ASSERT_GE(files.size(), 8u);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    testing::CheckRecipeProperties(bytes.data(), bytes.size());
  }
}

}  // namespace
}  // namespace plant
