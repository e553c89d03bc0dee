#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace plant {

// The SHA-256 of a dot trace, taken as its bytes are drawn, through Nettle: libcrypto would add
// about 2.5 ms of library loading to every run of the renderer, a tenth of a whole render.
class TraceDigest {
 public:
  TraceDigest();
  ~TraceDigest();
  TraceDigest(const TraceDigest&) = delete;
  TraceDigest& operator=(const TraceDigest&) = delete;

  // Hashes the bytes now, on the calling thread: handing a part of the trace to a thread on
  // another core costs the drawing more than hashing it, as the part must then cross between the
  // cores' caches, while the part just drawn is still in this core's.
  void Add(std::span<const std::byte> bytes);
  // The digest in lower-case hex; ends the digest.
  std::string Finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace plant
