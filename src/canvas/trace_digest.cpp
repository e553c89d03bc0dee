/*
 * Feeds trace bytes into Nettle's SHA-256 state, kept behind a private Context, and renders the
 * final digest as lower-case hex, two characters a byte.
 */
#include "canvas/trace_digest.h"

#include <nettle/sha2.h>

#include <cstdint>

namespace plant {

struct TraceDigest::Context {
  sha256_ctx sha;
};

TraceDigest::TraceDigest() : context_(std::make_unique<Context>()) { sha256_init(&context_->sha); }

TraceDigest::~TraceDigest() = default;

void TraceDigest::Add(std::span<const std::byte> bytes) {
  sha256_update(&context_->sha, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::string TraceDigest::Finish() {
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context_->sha, sizeof digest, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t byte : digest) {
    // The high nibble comes first, so the byte 0xa5 becomes "a5".
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

}  // namespace plant
