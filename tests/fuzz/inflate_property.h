#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "web/deflate_runs.h"
#include "web/inflate.h"

namespace plant::testing {

// What zlib makes of a stream, as the page's reader asks it: the whole stream and nothing after it,
// at most `mostBytes` of output.
inline Inflated ZlibVerdict(std::span<const std::uint8_t> stream, std::size_t mostBytes) {
  z_stream inflater{};
  if (inflateInit(&inflater) != Z_OK) std::abort();
  std::vector<std::uint8_t> out(mostBytes + 1);
  inflater.next_in = const_cast<Bytef*>(stream.data());
  inflater.avail_in = static_cast<uInt>(stream.size());
  inflater.next_out = out.data();
  inflater.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&inflater, Z_FINISH);
  const bool whole = status == Z_STREAM_END && inflater.avail_in == 0;
  out.resize(inflater.total_out);
  inflateEnd(&inflater);
  if (out.size() > mostBytes) return {InflateOutcome::kTooLarge, {}};
  if (!whole) return {InflateOutcome::kDamaged, {}};
  return {InflateOutcome::kInflated, std::move(out)};
}

// The page's inflater takes what zlib takes, giving the same bytes, and refuses what zlib refuses;
// and a stream is too large as soon as it gives one byte past the limit.
inline void CheckInflateAgreesWithZlib(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMostBytes = std::size_t{1} << 16;
  const std::span<const std::uint8_t> stream(data, size);
  const Inflated zlib = ZlibVerdict(stream, kMostBytes);
  const Inflated page = InflateZlib(stream, kMostBytes);
  if (page.result != zlib.result || page.bytes != zlib.bytes) std::abort();
  if (zlib.result == InflateOutcome::kInflated && !zlib.bytes.empty() &&
      InflateZlib(stream, zlib.bytes.size() - 1).result != InflateOutcome::kTooLarge) {
    std::abort();
  }
}

// The page's deflater gives, for any bytes and rows of any length (the first byte picks it, 0 for
// none), a stream zlib and the page's inflater both give the bytes back from.
inline void CheckDeflateRoundTrips(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::vector<std::uint8_t> stream = DeflateRuns(bytes, size == 0 ? 0 : data[0] % 64);
  const Inflated zlib = ZlibVerdict(stream, size);
  if (zlib.result != InflateOutcome::kInflated || !std::ranges::equal(zlib.bytes, bytes)) std::abort();
  if (InflateZlib(stream, size).bytes != zlib.bytes) std::abort();
}

}  // namespace plant::testing
