#include "canvas/trace_digest.h"

#include <nettle/sha2.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace plant {

// The hash, and the thread that takes a part of the trace at a time to hash while the next is
// drawn: two parts are in hand at most, one hashed and one filled.
struct TraceDigest::Context {
  sha256_ctx sha;
  std::mutex mutex;
  std::condition_variable changed;
  std::span<const std::byte> waiting;  // handed over, not yet hashed
  bool ending = false;
  std::thread hasher;

  void Hash(std::span<const std::byte> bytes) {
    sha256_update(&sha, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  }
  // Until every part handed over is hashed.
  void WaitUntilHashed() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return waiting.empty(); });
  }
  void HashWhatComes() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return !waiting.empty() || ending; });
      if (waiting.empty()) return;
      const std::span<const std::byte> part = waiting;
      lock.unlock();
      Hash(part);
      lock.lock();
      waiting = {};
      changed.notify_all();
    }
  }
};

TraceDigest::TraceDigest() : context_(std::make_unique<Context>()) { sha256_init(&context_->sha); }

TraceDigest::~TraceDigest() {
  if (!context_->hasher.joinable()) return;
  {
    std::lock_guard lock(context_->mutex);
    context_->ending = true;
  }
  context_->changed.notify_all();
  context_->hasher.join();
}

void TraceDigest::Add(std::span<const std::byte> bytes) {
  context_->WaitUntilHashed();
  context_->Hash(bytes);
}

void TraceDigest::AddBeside(std::span<const std::byte> bytes) {
  Context& context = *context_;
  if (!context.hasher.joinable()) {
    try {
      context.hasher = std::thread([&context] { context.HashWhatComes(); });
    } catch (const std::system_error&) {  // no thread to be had: hashed here
      return context.Hash(bytes);
    }
  }
  context.WaitUntilHashed();
  {
    std::lock_guard lock(context.mutex);
    context.waiting = bytes;
  }
  context.changed.notify_all();
}

std::string TraceDigest::Finish() {
  context_->WaitUntilHashed();
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context_->sha, sizeof digest, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

}  // namespace plant
