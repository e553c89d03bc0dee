#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "web/deflate_runs.h"
#include "web/inflate.h"

namespace plant {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Sample(std::size_t run, std::size_t randomBytes) {
  Bytes bytes(run, 0x00);
  std::mt19937 random(7);
  for (std::size_t i = 0; i < randomBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(random() % 3));
  bytes.insert(bytes.end(), run, 0xAB);
  return bytes;
}

const std::vector<Bytes> kSamples = {{}, {42}, {1, 1}, {1, 1, 1}, Sample(258, 0), Sample(259, 10), Sample(1000, 5000),
                                     Sample(3, 100000), Bytes(70000, 0)};

Bytes ZlibInflated(const Bytes& stream, std::size_t size) {
  Bytes out(size + 1);
  uLongf length = out.size();
  EXPECT_EQ(uncompress(out.data(), &length, stream.data(), stream.size()), Z_OK);
  out.resize(length);
  return out;
}

TEST(DeflateInflateTest, ZlibInflatesTheRunsDeflated) {
  for (const Bytes& sample : kSamples) EXPECT_EQ(ZlibInflated(DeflateRuns(sample), sample.size()), sample);
  EXPECT_LT(DeflateRuns(Bytes(70000, 0)).size(), 700u);  // runs cost bits, not bytes
}

TEST(DeflateInflateTest, InflatesWhatZlibDeflatesAtEveryKindOfBlock) {
  for (const int level : {0, 1, 6, 9}) {  // stored, fixed and dynamic codes
    for (const Bytes& sample : kSamples) {
      Bytes stream(compressBound(sample.size()));
      uLongf length = stream.size();
      ASSERT_EQ(compress2(stream.data(), &length, sample.data(), sample.size(), level), Z_OK);
      stream.resize(length);
      const Inflated inflated = InflateZlib(stream, sample.size());
      EXPECT_EQ(inflated.result, InflateResult::kInflated) << "level " << level << ", " << sample.size() << " bytes";
      EXPECT_EQ(inflated.bytes, sample);
    }
  }
}

TEST(DeflateInflateTest, RefusesDamagedAndOversizedStreams) {
  const Bytes sample = Sample(1000, 5000);
  const Bytes stream = DeflateRuns(sample);
  EXPECT_EQ(InflateZlib(stream, sample.size() - 1).result, InflateResult::kTooLarge);
  EXPECT_EQ(InflateZlib(Bytes(stream.begin(), stream.end() - 5), sample.size()).result, InflateResult::kDamaged);
  Bytes wrongSum = stream;
  wrongSum.back() ^= 1;
  EXPECT_EQ(InflateZlib(wrongSum, sample.size()).result, InflateResult::kDamaged);
  Bytes wrongHeader = stream;
  wrongHeader[0] = 0x79;
  EXPECT_EQ(InflateZlib(wrongHeader, sample.size()).result, InflateResult::kDamaged);
  // A copy from before the first byte, and a block of the reserved kind.
  EXPECT_EQ(InflateZlib(Bytes{0x78, 0x01, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01}, 100).result, InflateResult::kDamaged);
  EXPECT_EQ(InflateZlib(Bytes{0x78, 0x01, 0x07, 0x00, 0x00, 0x00, 0x00, 0x01}, 100).result, InflateResult::kDamaged);
}

}  // namespace
}  // namespace plant
