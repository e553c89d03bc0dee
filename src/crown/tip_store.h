#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <span>

#include "scratch/file_system.h"
#include "scratch/scratch_directory.h"

namespace plant {

// The four scratch files that carry the crown's tips from level to level.
enum class ScratchFile { kX1, kY1, kX2, kY2 };
enum class TipSet { kTipSet1, kTipSet2 };

struct Tip {
  double x, y;
};

// Tips on disk: headerless files of 10-byte records (type code 5 as a little-endian 16-bit number,
// then the coordinate as a little-endian double), record n at byte 10 (n - 1). Every access is a
// complete open, transfer and close, and nothing more; nothing is cached. A file is created
// (exclusively) by the first write that meets it absent and never truncated. Any failure, a file
// gone, replaced by a link, cut short or holding no coordinate, throws ScratchFileError naming the
// file and the reason.
class TipStore {
 public:
  static constexpr std::size_t kRecordSize = 10;
  static constexpr std::uint16_t kDoubleTypeCode = 5;

  TipStore(FileSystem& fileSystem, const ScratchDirectory& directory);

  void WriteRecord(ScratchFile file, std::int32_t record, double value);
  double ReadRecord(ScratchFile file, std::int32_t record);

  // Record numbers come from the crown's counters, whole numbers held as doubles or 16-bit integers.
  void StoreTip(TipSet set, double record, Tip tip);
  Tip LoadTip(TipSet set, double record);

  // Deletes the four files in the order X1, X2, Y1, Y2; each must be there.
  void DeleteFiles();
  // After a failure: deletes whichever of the files this store created, and says nothing.
  void DeleteLeftovers() noexcept;

  // Every record access is numbered from 1, in order. A store told to fail at access n fails there
  // as a replayed drawing's store once did; 0 never fails of itself.
  void FailAtAccess(std::uint64_t access) { failAt_ = access; }
  std::uint64_t accesses() const { return accesses_; }
  // The access that failed, or 0 if none has (a failure outside an access, such as a deletion).
  std::uint64_t failedAccess() const { return failedAccess_; }

  static const char* FileName(ScratchFile file);
  static std::span<const char* const> FileNames();  // all four

 private:
  int OpenChecked(ScratchFile file, bool forWriting, Action action);
  void CloseChecked(int fd, ScratchFile file, Action action);
  void BeginAccess(Action action, ScratchFile file);
  [[noreturn]] void Fail(Action action, ScratchFile file, Reason reason, long long number = 0) const;
  [[noreturn]] void FailWithError(Action action, ScratchFile file, int error) const;

  FileSystem& fileSystem_;
  const ScratchDirectory& directory_;

  std::array<bool, 4> created_{};  // by this store, and not yet deleted
  std::uint64_t accesses_ = 0;
  std::uint64_t failAt_ = 0;
  std::uint64_t failedAccess_ = 0;
};

}  // namespace plant
