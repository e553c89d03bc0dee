/*
 * Feeds a trace's bytes, in chunks of any size, into one digest of the whole and one per stage,
 * where a stage runs from its start record up to the next start. A chunk that crosses a later
 * start is split between the two stages. Bytes before the first start reach only the whole digest.
 * Read each digest once, after the last Consume.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "canvas/trace_canvas.h"
#include "canvas/trace_digest.h"

namespace plant::testing {

// SHA-256 of a trace, whole and cut into stages at given record indices, taken as it is drawn.
class StageDigests {
 public:
  explicit StageDigests(std::vector<std::uint64_t> stageStarts) : starts_(std::move(stageStarts)) {
    for (std::size_t i = 0; i < starts_.size(); ++i) stages_.push_back(std::make_unique<TraceDigest>());
  }

  void Consume(std::span<const std::byte> bytes) {
    whole_.Add(bytes);
    while (!bytes.empty()) {
      const std::uint64_t record = offset_ / TraceCanvas::kRecordSize;
      std::size_t stage = 0;
      while (stage + 1 < starts_.size() && record >= starts_[stage + 1]) ++stage;
      std::size_t take = bytes.size();
      if (stage + 1 < starts_.size()) {
        const std::uint64_t stageEnd = starts_[stage + 1] * TraceCanvas::kRecordSize;
        // Stops the piece at the next stage's first byte, so a chunk from byte offset 10 ×
        // kRecordSize − 4 gives its first 4 bytes to stage 0 and the rest to stage 1 on the next
        // pass.
        take = static_cast<std::size_t>(std::min<std::uint64_t>(take, stageEnd - offset_));
      }
      if (record >= starts_.front()) stages_[stage]->Add(bytes.first(take));
      bytes = bytes.subspan(take);
      offset_ += take;
    }
  }

  // Each ends its digest: ask once.
  std::string Whole() { return whole_.Finish(); }
  std::string Stage(std::size_t index) { return stages_[index]->Finish(); }
  std::uint64_t records() const { return offset_ / TraceCanvas::kRecordSize; }

 private:
  std::vector<std::uint64_t> starts_;
  std::vector<std::unique_ptr<TraceDigest>> stages_;
  TraceDigest whole_;
  std::uint64_t offset_ = 0;
};

}  // namespace plant::testing
