#include "plant/profile_samples.h"

#include <gtest/gtest.h>

#include <cstring>

#include "canvas/trace_digest.h"
#include "plant/portable_pow.h"
#include "support/with_portable_pow.h"

namespace plant {
namespace {

template <class T>
bool SameBits(std::span<const T> a, std::span<const T> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

// The table compiled in when the program was built holds, bit for bit, what evaluating every
// profile with glibc's portable pow gives, whichever pow this processor would take.
TEST(ProfileSamples, TheCompiledTableIsTheEvaluationToTheBit) {
  if (!RunsPortablePow()) {
    EXPECT_TRUE(testing::PassesWithPortablePow());
    return;
  }
  const SampledProfiles evaluated = SampleProfiles();
  const ProfileSamples& table = SharedProfileSamples();
  EXPECT_TRUE(SameBits(table.outline, evaluated.view().outline));
  EXPECT_TRUE(SameBits(table.vein, evaluated.view().vein));
  EXPECT_TRUE(SameBits(table.band, evaluated.view().band));
  EXPECT_TRUE(SameBits(table.bandOffsets, evaluated.view().bandOffsets));
  EXPECT_TRUE(SameBits(table.bandIndicator, evaluated.view().bandIndicator));
  EXPECT_EQ(table.bandIndicator.size(), 387u * 162u);
  EXPECT_EQ(table.outline.size(), 989u);
  EXPECT_EQ(table.vein.size(), 1581u);
}

// The table is the same bytes whatever processor built the program. With the pow that glibc takes
// on a processor with FMA, 24 of its doubles come out otherwise.
TEST(ProfileSamples, TheCompiledTableIsTheSameOnEveryProcessor) {
#if !(defined(__GLIBC__) && defined(__x86_64__))
  GTEST_SKIP() << "The digest is of the table glibc's pow gives on x86-64; another C library rounds the last "
                  "bit of pow differently at some samples.";
#endif
  const ProfileSamples& table = SharedProfileSamples();
  TraceDigest digest;
  digest.Add(std::as_bytes(table.outline));
  digest.Add(std::as_bytes(table.band));
  digest.Add(std::as_bytes(table.bandOffsets));
  digest.Add(std::as_bytes(table.vein));
  digest.Add(std::as_bytes(table.bandIndicator));
  EXPECT_EQ(digest.Finish(), "39c40d59cee4fcd305dc92f0b8b1dd2666a43f9a6c460f57f744fcba9ddcfd24");
}

}  // namespace
}  // namespace plant
