/*
 * Keeps crown tips as fixed 10-byte records in four scratch files, an x file and a y file for each
 * tip set, reached through the injected FileSystem relative to the scratch directory's descriptor.
 * StoreTip and LoadTip round the counter to a record number and make one WriteRecord or ReadRecord
 * per coordinate. Each of those counts as one access: it opens the file, transfers at the record's
 * offset and closes it again. created_ records which files this store has made; it decides the
 * open flags, refuses early reads, and limits what the two deletion methods remove. Every failure
 * is thrown as ScratchFileError naming the file, and failedAccess_ keeps the number of the access
 * that threw.
 */
#include "crown/tip_store.h"

#include <fcntl.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "numeric/integer_conversion.h"

namespace plant {

static_assert(std::endian::native == std::endian::little, "records are little-endian; add byte swapping here");

namespace {

// The enum's order X1, Y1, X2, Y2 indexes both kFileNames and created_.
std::size_t Index(ScratchFile file) { return static_cast<std::size_t>(file); }

// Record 1 starts at byte 0 and record 3 at byte 20; the product is taken in off_t, so large
// record numbers do not overflow 32 bits.
off_t RecordOffset(std::int32_t record) { return static_cast<off_t>(record - 1) * static_cast<off_t>(TipStore::kRecordSize); }

}  // namespace

TipStore::TipStore(FileSystem& fileSystem, const ScratchDirectory& directory)
    : fileSystem_(fileSystem), directory_(directory) {}

namespace {
// Listed in enum order, so FileName can index it directly.
constexpr const char* kFileNames[] = {"VELMX1.VBP", "VELMY1.VBP", "VELMX2.VBP", "VELMY2.VBP"};
}  // namespace

const char* TipStore::FileName(ScratchFile file) { return kFileNames[Index(file)]; }

std::span<const char* const> TipStore::FileNames() { return kFileNames; }

// Builds a failure of the store's own making against the directory path, names the file and
// throws; number carries a record number where one applies.
void TipStore::Fail(Action action, ScratchFile file, Reason reason, long long number) const {
  Failure failure = OwnFailure(action, directory_.path(), reason, number);
  failure.file = FileName(file);
  throw ScratchFileError(std::move(failure));
}

// The same, for a failure the system reported through errno.
void TipStore::FailWithError(Action action, ScratchFile file, int error) const {
  Failure failure = SystemFailure(action, directory_.path(), error);
  failure.file = FileName(file);
  throw ScratchFileError(std::move(failure));
}

int TipStore::OpenChecked(ScratchFile file, bool forWriting, Action action) {
  bool& created = created_[Index(file)];
  // Reading a file this store has not yet written is refused before any open is tried.
  if (!forWriting && !created) Fail(action, file, Reason::kNothingWrittenYet);
  // The first write creates the file, and only if nothing is there yet. No link is ever followed,
  // in a directory no one else may write; a file put in place of one of ours is found by the
  // records it does not hold, and one that is no regular file (a FIFO, which would make a plain
  // open wait for a writer for ever) opens at once and fails at its first record.
  const bool creating = forWriting && !created;
  const int flags = (forWriting ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY |
                    (creating ? O_CREAT | O_EXCL : 0);
  const int fd = fileSystem_.OpenAt(directory_.descriptor(), FileName(file), flags, 0600);
  if (fd < 0) {
    // errno is saved at once, before the failure's own work can change it.
    const int error = errno;
    // ENOENT for a file this store created means it was removed from under the store.
    if (error == ENOENT && created) Fail(action, file, Reason::kFileGone);
    // O_NOFOLLOW reports a link in the file's place as ELOOP.
    if (error == ELOOP) Fail(action, file, Reason::kReplacedByLink);
    FailWithError(action, file, error);
  }
  // Set only after a successful open, so a failed exclusive create leaves the file counted as not
  // ours.
  created = true;
  return fd;
}

void TipStore::CloseChecked(int fd, ScratchFile file, Action action) {
  if (fileSystem_.Close(fd) != 0) FailWithError(action, file, errno);
}

void TipStore::BeginAccess(Action action, ScratchFile file) {
  // Every access is counted, even one that fails before any I/O, and failedAccess_ holds its
  // number until it completes.
  failedAccess_ = ++accesses_;  // cleared when the access succeeds
  // A failAt_ of 0 never matches, since accesses_ is at least 1 here.
  if (accesses_ == failAt_) Fail(action, file, Reason::kReplayedFailureHere);
}

void TipStore::WriteRecord(ScratchFile file, std::int32_t record, double value) {
  BeginAccess(Action::kWriteTipFile, file);
  // Records are numbered from 1, so 0 or below has no offset.
  if (record < 1) Fail(Action::kWriteTipFile, file, Reason::kRecordMissing, record);
  unsigned char bytes[kRecordSize];
  // The 2-byte type code, then the 8-byte double, in native order, which the static_assert fixes
  // as little-endian.
  std::memcpy(bytes, &kDoubleTypeCode, 2);
  std::memcpy(bytes + 2, &value, 8);
  const int fd = OpenChecked(file, true, Action::kWriteTipFile);
  const ssize_t written = fileSystem_.WriteAt(fd, bytes, kRecordSize, RecordOffset(record));
  // On a short or failed write, errno and the file type are read before the descriptor is closed,
  // and a file that is not regular is the reason given first.
  if (written != static_cast<ssize_t>(kRecordSize)) {
    const int error = errno;
    const bool regular = fileSystem_.IsRegularFile(fd);
    fileSystem_.Close(fd);
    if (!regular) Fail(Action::kWriteTipFile, file, Reason::kNotRegularFile);
    if (written < 0) FailWithError(Action::kWriteTipFile, file, error);
    Fail(Action::kWriteTipFile, file, Reason::kRecordCutShort);
  }
  CloseChecked(fd, file, Action::kWriteTipFile);
  failedAccess_ = 0;
}

double TipStore::ReadRecord(ScratchFile file, std::int32_t record) {
  BeginAccess(Action::kReadTipFile, file);
  if (record < 1) Fail(Action::kReadTipFile, file, Reason::kRecordMissing, record);
  unsigned char bytes[kRecordSize];
  const int fd = OpenChecked(file, false, Action::kReadTipFile);
  const ssize_t read = fileSystem_.ReadAt(fd, bytes, kRecordSize, RecordOffset(record));
  // Fewer than 10 bytes read means the record lies past the file's end, unless the file is not
  // regular or the read failed.
  if (read != static_cast<ssize_t>(kRecordSize)) {
    const int error = errno;
    const bool regular = fileSystem_.IsRegularFile(fd);
    fileSystem_.Close(fd);
    if (!regular) Fail(Action::kReadTipFile, file, Reason::kNotRegularFile);
    if (read < 0) FailWithError(Action::kReadTipFile, file, error);
    Fail(Action::kReadTipFile, file, Reason::kRecordPastEnd, record);
  }
  CloseChecked(fd, file, Action::kReadTipFile);
  std::uint16_t typeCode = 0;
  std::memcpy(&typeCode, bytes, 2);
  // Checked after the close, so a record without the coordinate type code leaves no descriptor
  // open.
  if (typeCode != kDoubleTypeCode) Fail(Action::kReadTipFile, file, Reason::kRecordNotCoordinate, record);
  double value = 0;
  std::memcpy(&value, bytes + 2, 8);
  failedAccess_ = 0;
  return value;
}

void TipStore::StoreTip(TipSet set, double record, Tip tip) {
  // A counter holding 3.0 becomes record 3, and both coordinates use the same number.
  const std::int32_t number = RoundToInteger32(record);
  // X is written before Y, so a failure on Y leaves the X record already in place.
  WriteRecord(set == TipSet::kTipSet1 ? ScratchFile::kX1 : ScratchFile::kX2, number, tip.x);
  WriteRecord(set == TipSet::kTipSet1 ? ScratchFile::kY1 : ScratchFile::kY2, number, tip.y);
}

Tip TipStore::LoadTip(TipSet set, double record) {
  const std::int32_t number = RoundToInteger32(record);
  const double x = ReadRecord(set == TipSet::kTipSet1 ? ScratchFile::kX1 : ScratchFile::kX2, number);
  const double y = ReadRecord(set == TipSet::kTipSet1 ? ScratchFile::kY1 : ScratchFile::kY2, number);
  return {x, y};
}

void TipStore::DeleteFiles() {
  std::optional<Failure> first;  // every file is tried; the first failure is the one said
  for (ScratchFile file : {ScratchFile::kX1, ScratchFile::kX2, ScratchFile::kY1, ScratchFile::kY2}) {
    std::optional<Failure> failure;
    if (!created_[Index(file)]) {  // never made by this store: not ours to delete
      failure = OwnFailure(Action::kDeleteTipFile, directory_.path(), Reason::kNeverWritten);
    } else if (fileSystem_.UnlinkAt(directory_.descriptor(), FileName(file)) != 0) {
      failure = SystemFailure(Action::kDeleteTipFile, directory_.path(), errno);
    } else {
      // Cleared only on success, so a file whose unlink failed is still left for DeleteLeftovers.
      created_[Index(file)] = false;
    }
    if (failure && !first) {
      failure->file = FileName(file);
      first = std::move(failure);
    }
  }
  if (first) throw ScratchFileError(std::move(*first));
}

void TipStore::DeleteLeftovers() noexcept {
  for (ScratchFile file : {ScratchFile::kX1, ScratchFile::kX2, ScratchFile::kY1, ScratchFile::kY2}) {
    if (!created_[Index(file)]) continue;
    // The flag is cleared before the unlink and any error is ignored, so nothing is thrown and a
    // second call removes nothing.
    created_[Index(file)] = false;
    fileSystem_.UnlinkAt(directory_.descriptor(), FileName(file));
  }
}

}  // namespace plant
