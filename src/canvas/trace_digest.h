#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace plant {

// The SHA-256 of a dot trace, taken as its bytes are drawn, through OpenSSL's libcrypto.
class TraceDigest {
 public:
  TraceDigest();
  ~TraceDigest();
  TraceDigest(const TraceDigest&) = delete;
  TraceDigest& operator=(const TraceDigest&) = delete;

  void Add(std::span<const std::byte> bytes);
  // The digest in lower-case hex; ends the digest.
  std::string Finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace plant
