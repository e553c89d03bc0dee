/*
 * Tests a canvas that writes each dot as a fixed-size byte record and hands those bytes to a
 * callback in chunks, with Flush handing over what is still held. The tests check a record's byte
 * layout, that no byte or record is lost or split across chunks, and that a digest built from the
 * chunks equals one built from all bytes at once.
 */
#include "canvas/trace_canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/trace_digest.h"

namespace plant {
namespace {

TEST(TraceCanvas, RecordsEachDotAsTwelveLittleEndianBytes) {
  std::vector<std::byte> bytes;
  TraceCanvas trace([&](std::span<const std::byte> chunk) { bytes.insert(bytes.end(), chunk.begin(), chunk.end()); });
  trace.SetPenColour(PaletteColour(14));
  trace.SetPenWidth(4);
  PlotPoint(trace, 4000.0000001, -0.5);  // converted to single at the moment of plotting
  // Flush hands over the record still buffered, so the size check sees it.
  trace.Flush();
  const unsigned char expected[12] = {0x00, 0x00, 0x7a, 0x45,  // 4000.0f
                                      0x00, 0x00, 0x00, 0xbf,  // -0.5f
                                      255,  255,  0,    4};
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(std::memcmp(bytes.data(), expected, 12), 0);
}

TEST(TraceCanvas, HandsOverEveryRecordAcrossBufferBoundaries) {
  std::size_t received = 0;
  std::vector<std::size_t> chunks;
  TraceCanvas trace([&](std::span<const std::byte> chunk) {
    received += chunk.size();
    chunks.push_back(chunk.size());
  });
  // 200001 dots make 2400012 bytes, enough to need more than one hand-over.
  const int dots = 200001;
  for (int i = 0; i < dots; ++i) trace.PlotPoint(static_cast<float>(i), 0);
  trace.Flush();
  EXPECT_EQ(trace.records(), static_cast<std::uint64_t>(dots));
  EXPECT_EQ(received, dots * TraceCanvas::kRecordSize);
  EXPECT_GT(chunks.size(), 1u);
  // No chunk ends partway through a record.
  for (std::size_t size : chunks) EXPECT_EQ(size % TraceCanvas::kRecordSize, 0u);
}

// A trace hashed part by part as it is drawn has the digest of the same bytes hashed in one go.
TEST(TraceCanvas, AHashPartByPartHashesEveryByteAsDrawn) {
  std::vector<std::byte> all;
  TraceDigest byParts;
  TraceCanvas trace([&](std::span<const std::byte> part) {
    all.insert(all.end(), part.begin(), part.end());
    byParts.Add(part);
  });
  for (int i = 0; i < 300'000; ++i) {
    // The colour changes every dot, so records differ and a misplaced part would change the
    // digest.
    trace.SetPenColour(PaletteColour(static_cast<std::int16_t>(i % 16)));
    trace.PlotPoint(static_cast<float>(i), static_cast<float>(-i));
  }
  trace.Flush();
  TraceDigest atOnce;
  atOnce.Add(all);
  EXPECT_EQ(byParts.Finish(), atOnce.Finish());
}

}  // namespace
}  // namespace plant
