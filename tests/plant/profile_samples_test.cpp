#include "plant/profile_samples.h"

#include <gtest/gtest.h>

#include <cstring>

namespace plant {
namespace {

template <class T>
bool SameBits(std::span<const T> a, std::span<const T> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

// The table compiled in when the program was built holds, bit for bit, what evaluating every
// profile now gives.
TEST(ProfileSamples, TheCompiledTableIsTheEvaluationToTheBit) {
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

}  // namespace
}  // namespace plant
