#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/inflate_property.h"
#include "support/temporary_directory.h"

namespace plant {
namespace {

// Replays the inflate fuzzer's committed corpus, so that every stream it keeps is set against zlib
// on every run, with or without clang, and comes back through the page's deflater.
TEST(InflateCorpus, EveryKeptStreamInflatesAsZlibInflatesIt) {
  const std::string corpus = INFLATE_CORPUS;
  const std::vector<std::string> names = testing::TemporaryDirectory::ListDirectory(corpus);
  ASSERT_GE(names.size(), 10u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::ifstream in(corpus + "/" + name, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EXIT((testing::CheckInflateAgreesWithZlib(bytes.data(), bytes.size()),
                 testing::CheckDeflateRoundTrips(bytes.data(), bytes.size()), std::exit(0)),
                ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace plant
