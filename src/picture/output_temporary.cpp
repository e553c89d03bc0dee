#include "picture/output_temporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <string_view>
#include <vector>

namespace plant {
namespace {

constexpr std::string_view kMark = ".plant-";  // between the target's name and the six letters
constexpr int kSuffixLetters = 6;
constexpr int kMostNameAttempts = 100;
// A living writer holds its temporary locked; one of an older program does not, but keeps writing.
constexpr std::time_t kQuietSeconds = 10;

std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<std::uint64_t> calls{0};
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    // Only uniqueness matters, and O_EXCL guards it; this still differs between calls and runs.
    bits = (static_cast<std::uint64_t>(getpid()) << 32) ^ static_cast<std::uint64_t>(std::time(nullptr)) ^
           (++calls * 0x9E3779B97F4A7C15u);
  }
  std::string suffix;
  for (int i = 0; i < kSuffixLetters; ++i, bits /= sizeof kLetters - 1) suffix += kLetters[bits % (sizeof kLetters - 1)];
  return suffix;
}

// ".NAME.plant-", the start of every named temporary for NAME, kept within the longest file name.
std::string TemporaryStart(const std::string& name) {
  std::string start(1, '.');
  start.append(name, 0, NAME_MAX - 1 - kMark.size() - kSuffixLetters);
  start.append(kMark);
  return start;
}

bool IsTemporaryName(std::string_view entry, std::string_view start) {
  if (!entry.starts_with(start) || entry.size() != start.size() + kSuffixLetters) return false;
  for (const char c : entry.substr(start.size())) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

// Removes the named temporaries for NAME that a run killed outright left in the directory: this
// user's regular files that no run holds locked and that have been quiet. A failure is no failure
// of the output; the next one tries again.
void RemoveStale(const std::string& prefix, const std::string& start) {
  const int directory = open(prefix.empty() ? "." : prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return;
  DIR* listing = fdopendir(dup(directory));
  std::vector<std::string> stale;
  while (listing != nullptr) {
    const dirent* entry = readdir(listing);
    if (entry == nullptr) break;
    if (IsTemporaryName(entry->d_name, start)) stale.emplace_back(entry->d_name);
  }
  if (listing != nullptr) closedir(listing);
  const std::time_t now = std::time(nullptr);
  for (const std::string& name : stale) {
    const int file = openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat status {}, named {};
    if (file >= 0 && fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
        status.st_mtime <= now - kQuietSeconds && flock(file, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == status.st_ino &&
        named.st_dev == status.st_dev) {
      unlinkat(directory, name.c_str(), 0);
    }
    if (file >= 0) close(file);
  }
  close(directory);
}

}  // namespace

OutputTemporary::OutputTemporary(const std::string& prefix, const std::string& name) : prefix_(prefix), name_(name) {
  RemoveStale(prefix_, TemporaryStart(name_));
  // Created with 0666 rather than by mkstemp (always 0600), so that the umask and any default ACL
  // of the directory apply as they would to a plain fopen. A nameless file is linked into place
  // through /proc, so it is only made where /proc is there.
  if (access("/proc/self/fd", X_OK) == 0) {
    descriptor_ = open(prefix_.empty() ? "." : prefix_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor_ >= 0) return;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error_ = errno;
      return;
    }
  }
  for (int attempt = 0; descriptor_ < 0; ++attempt) {
    std::string candidate = prefix_ + TemporaryStart(name_) + RandomSuffix();
    descriptor_ = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor_ >= 0) {
      named_ = std::move(candidate);
      flock(descriptor_, LOCK_EX | LOCK_NB);  // ours alone, and known to be alive
    } else if (errno != EEXIST || attempt + 1 == kMostNameAttempts) {
      error_ = errno;
      return;
    }
  }
}

int OutputTemporary::Name() {
  if (!named_.empty()) return 0;
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
  for (int attempt = 0; attempt < kMostNameAttempts; ++attempt) {
    std::string candidate = prefix_ + TemporaryStart(name_) + RandomSuffix();
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      named_ = std::move(candidate);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int OutputTemporary::Replace(const std::string& destination) {
  // A signal's interruption is no reason to leave one output of several out of place.
  int renamed = 0;
  do renamed = rename(named_.c_str(), destination.c_str());
  while (renamed != 0 && errno == EINTR);
  if (renamed != 0) return errno;
  named_.clear();
  return 0;
}

void OutputTemporary::Discard() noexcept {
  if (named_.empty()) return;
  unlink(named_.c_str());
  named_.clear();
}

}  // namespace plant
