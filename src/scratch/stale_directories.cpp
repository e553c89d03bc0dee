#include "scratch/stale_directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "scratch/scratch_directory.h"

namespace plant {
namespace {

// A drawing locks its directory just after making it, and one of an older program, which does not
// lock, keeps writing its files: what changed this recently may be alive.
constexpr std::time_t kQuietSeconds = 10;

bool IsPrivateName(std::string_view name) {
  if (!name.starts_with(kPrivateDirectoryPrefix) || name.size() != kPrivateDirectoryPrefix.size() + 6) return false;
  const std::string_view chosen = name.substr(kPrivateDirectoryPrefix.size());
  return std::all_of(chosen.begin(), chosen.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

bool Quiet(const struct stat& status, std::time_t now) { return status.st_mtime <= now - kQuietSeconds; }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

struct DirectoryStream {
  explicit DirectoryStream(int fd) : stream(fd >= 0 ? fdopendir(fd) : nullptr) {
    if (fd >= 0 && !stream) close(fd);
  }
  ~DirectoryStream() {
    if (stream) closedir(stream);
  }
  DirectoryStream(const DirectoryStream&) = delete;
  DirectoryStream& operator=(const DirectoryStream&) = delete;
  DIR* stream;
};

// The entries of a directory other than "." and "..", or nothing if it cannot be read to the end.
std::optional<std::vector<std::string>> Entries(int directory) {
  DirectoryStream listing(openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing.stream) return std::nullopt;
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(listing.stream)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  if (errno != 0) return std::nullopt;
  return names;
}

// Whether every entry is a quiet regular file with one of the names a drawing leaves.
bool HoldsOnlyLeftovers(int directory, const std::vector<std::string>& entries, std::span<const char* const> fileNames,
                        std::time_t now) {
  return std::all_of(entries.begin(), entries.end(), [&](const std::string& entry) {
    const bool named = std::any_of(fileNames.begin(), fileNames.end(), [&](const char* name) { return entry == name; });
    struct stat status {};
    return named && fstatat(directory, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
           Quiet(status, now);
  });
}

void RemoveIfStale(int base, const std::string& name, std::span<const char* const> fileNames, uid_t user, std::time_t now) {
  // Opened without following a link; every check after this is on what was opened.
  const Descriptor directory(openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (directory.get() < 0) return;
  struct stat status {};
  if (fstat(directory.get(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != user || status.st_nlink == 0 ||
      !Quiet(status, now)) {
    return;
  }
  if (flock(directory.get(), LOCK_EX | LOCK_NB) != 0) return;  // alive, or another sweep has it
  const std::optional<std::vector<std::string>> entries = Entries(directory.get());
  if (!entries || !HoldsOnlyLeftovers(directory.get(), *entries, fileNames, now)) return;
  for (const std::string& entry : *entries) {
    if (unlinkat(directory.get(), entry.c_str(), 0) != 0) return;
  }
  // Removed by name, so the name must still be the directory that was locked and emptied.
  struct stat named {};
  if (fstatat(base, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != status.st_dev ||
      named.st_ino != status.st_ino) {
    return;
  }
  unlinkat(base, name.c_str(), AT_REMOVEDIR);  // still locked: the descriptor closes after this
}

}  // namespace

void RemoveStaleDirectories(const std::string& base, std::span<const char* const> fileNames) noexcept {
  try {
    DirectoryStream listing(open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.stream) return;
    std::vector<std::string> candidates;
    while (const dirent* entry = readdir(listing.stream)) {
      if ((entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) && IsPrivateName(entry->d_name)) {
        candidates.emplace_back(entry->d_name);
      }
    }
    const uid_t user = geteuid();
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : candidates) RemoveIfStale(dirfd(listing.stream), name, fileNames, user, now);
  } catch (...) {  // no memory for the names: the sweep waits for another drawing
  }
}

}  // namespace plant
