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

  // Hashes the bytes now, after any still being hashed.
  void Add(std::span<const std::byte> bytes);
  // Hashes the bytes on a thread of the digest's own, after any still being hashed, while the
  // caller draws on: they must stay as they are until the next Add, AddBeside or Finish. Where no
  // thread can be had, they are hashed at once.
  void AddBeside(std::span<const std::byte> bytes);
  // The digest in lower-case hex; ends the digest.
  std::string Finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace plant
