#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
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

// Rows of a picture: flat colour with some noise, and now and then rows equal to the one above.
Bytes Rows(std::size_t rowLength, std::size_t rows) {
  std::mt19937 random(11);
  Bytes bytes;
  for (std::size_t row = 0; row < rows; ++row) {
    if (row > 0 && random() % 3 == 0) {
      bytes.insert(bytes.end(), bytes.end() - static_cast<std::ptrdiff_t>(rowLength), bytes.end());
      continue;
    }
    for (std::size_t at = 0; at < rowLength; ++at) bytes.push_back(random() % 8 == 0 ? static_cast<std::uint8_t>(random()) : 0);
  }
  return bytes;
}

// Bytes whose counts grow as the Fibonacci numbers: an optimal code for them would be 25 bits deep,
// past the 15 deflate allows. Shuffled, so that they are mostly literals.
Bytes Skewed() {
  Bytes bytes;
  for (std::uint32_t symbol = 0, count = 1, next = 1; symbol < 25; ++symbol, std::swap(count, next), next += count) {
    bytes.insert(bytes.end(), count, static_cast<std::uint8_t>(symbol * 10));
  }
  std::shuffle(bytes.begin(), bytes.end(), std::mt19937(3));
  return bytes;
}

Bytes ZlibInflated(const Bytes& stream, std::size_t size) {
  Bytes out(size + 1);
  uLongf length = out.size();
  EXPECT_EQ(uncompress(out.data(), &length, stream.data(), stream.size()), Z_OK);
  out.resize(length);
  return out;
}

TEST(DeflateInflateTest, ZlibAndThePageInflateTheRunsDeflated) {
  std::vector<Bytes> samples = kSamples;
  samples.push_back(Skewed());
  for (const Bytes& sample : samples) {
    const Bytes stream = DeflateRuns(sample);
    EXPECT_EQ(ZlibInflated(stream, sample.size()), sample) << sample.size() << " bytes";
    EXPECT_EQ(InflateZlib(stream, sample.size()).bytes, sample) << sample.size() << " bytes";
  }
  EXPECT_LT(DeflateRuns(Bytes(70000, 0)).size(), 100u);  // runs cost bits, not bytes
}

// Copies from the row above, at distances up to the window's, and a row too long to copy from.
TEST(DeflateInflateTest, ZlibInflatesCopiesFromTheRowAbove) {
  for (const std::size_t rowLength : {std::size_t{2}, std::size_t{513}, std::size_t{32768}, std::size_t{32769}}) {
    const Bytes rows = Rows(rowLength, 4 + 400000 / rowLength);
    const Bytes stream = DeflateRuns(rows, rowLength);
    EXPECT_EQ(ZlibInflated(stream, rows.size()), rows) << "rows of " << rowLength;
    if (rowLength == 513) {
      EXPECT_LT(stream.size(), DeflateRuns(rows).size() * 9 / 10);  // the rows above pay
    }
  }
}

TEST(DeflateInflateTest, InflatesWhatZlibDeflatesAtEveryKindOfBlock) {
  for (const int level : {0, 1, 6, 9}) {  // stored, fixed and dynamic codes
    for (const Bytes& sample : kSamples) {
      Bytes stream(compressBound(sample.size()));
      uLongf length = stream.size();
      ASSERT_EQ(compress2(stream.data(), &length, sample.data(), sample.size(), level), Z_OK);
      stream.resize(length);
      const Inflated inflated = InflateZlib(stream, sample.size());
      EXPECT_EQ(inflated.result, InflateOutcome::kInflated) << "level " << level << ", " << sample.size() << " bytes";
      EXPECT_EQ(inflated.bytes, sample);
    }
  }
}

TEST(DeflateInflateTest, RefusesDamagedAndOversizedStreams) {
  const Bytes sample = Sample(1000, 5000);
  const Bytes stream = DeflateRuns(sample);
  EXPECT_EQ(InflateZlib(stream, sample.size() - 1).result, InflateOutcome::kTooLarge);
  EXPECT_EQ(InflateZlib(Bytes(stream.begin(), stream.end() - 5), sample.size()).result, InflateOutcome::kDamaged);
  Bytes wrongSum = stream;
  wrongSum.back() ^= 1;
  EXPECT_EQ(InflateZlib(wrongSum, sample.size()).result, InflateOutcome::kDamaged);
  Bytes wrongHeader = stream;
  wrongHeader[0] = 0x79;
  EXPECT_EQ(InflateZlib(wrongHeader, sample.size()).result, InflateOutcome::kDamaged);
  // A copy from before the first byte, and a block of the reserved kind.
  EXPECT_EQ(InflateZlib(Bytes{0x78, 0x01, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01}, 100).result, InflateOutcome::kDamaged);
  EXPECT_EQ(InflateZlib(Bytes{0x78, 0x01, 0x07, 0x00, 0x00, 0x00, 0x00, 0x01}, 100).result, InflateOutcome::kDamaged);
}

}  // namespace
}  // namespace plant
