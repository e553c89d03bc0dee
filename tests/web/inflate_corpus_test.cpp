#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/inflate_property.h"
#include "support/corpus_files.h"

namespace plant {
namespace {

// Replays the inflate fuzzer's committed corpus, so that every stream it keeps is set against zlib
// on every run, with or without clang, and comes back through the page's deflater.
TEST(InflateCorpus, EveryKeptStreamInflatesAsZlibInflatesIt) {
  const auto files = testing::CorpusFiles(INFLATE_CORPUS);
  ASSERT_GE(files.size(), 10u);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    EXPECT_EXIT((testing::CheckInflateAgreesWithZlib(bytes.data(), bytes.size()),
                 testing::CheckDeflateRoundTrips(bytes.data(), bytes.size()), std::exit(0)),
                ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace plant
