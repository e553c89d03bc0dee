#include "picture/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <string_view>
#include <vector>

namespace plant {
namespace {

constexpr int kMostLinksFollowed = 40;  // as the kernel's own limit, past which ELOOP

// The path up to and including its last slash, to which a name in the same directory is added.
std::string DirectoryPrefix(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) { return path.substr(DirectoryPrefix(path).size()); }

// Paths that reopen a descriptor someone already holds, such as the shell's redirection of
// standard output. Renaming a new file over what they reach would leave that holder with the old
// file, so they are written in place, as fopen would.
bool NamesOpenDescriptor(std::string_view path) {
  if (path == "/dev/stdout" || path == "/dev/stderr" || path.starts_with("/dev/fd/")) return true;
  if (!path.starts_with("/proc/")) return false;
  path.remove_prefix(6);
  if (path.starts_with("self/") || path.starts_with("thread-self/")) return path.find("/fd/") != std::string_view::npos;
  const auto slash = path.find('/');
  const bool process = slash != 0 && slash != std::string_view::npos &&
                       path.substr(0, slash).find_first_not_of("0123456789") == std::string_view::npos;
  return process && path.substr(slash).starts_with("/fd/");
}

// Where a chain of symbolic links ends: the file to replace, which need not exist yet.
// Returns an errno value on failure, 0 on success.
int FollowLinks(std::string& path) {
  for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(status.st_mode)) return 0;
    std::vector<char> link(PATH_MAX + 1);
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) >= link.size()) return ENAMETOOLONG;
    const std::string next(link.data(), static_cast<std::size_t>(length));
    path = next.starts_with('/') ? next : DirectoryPrefix(path) + next;
  }
  return ELOOP;
}

}  // namespace

OutputFile::OutputFile(std::string target, std::stop_token stop) : target_(std::move(target)), stop_(std::move(stop)) {
  if (target_.empty()) Fail(ENOENT);
  if (target_ == kStandardOutput) {
    descriptor_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (descriptor_ < 0) Fail(errno);
  } else {
    struct stat status {};
    const bool exists = stat(target_.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) Fail(errno);
    if (NamesOpenDescriptor(target_) || (exists && !S_ISREG(status.st_mode))) {
      OpenInPlace();
    } else {
      OpenBeside();
    }
  }
  OpenStream();
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
}

void OutputFile::Fail(int error) const {
  throw Failed(target_ == kStandardOutput ? SystemFailure(Action::kWriteStandardOutput, {}, error)
                                          : SystemFailure(Action::kWriteOutput, target_, error));
}

void OutputFile::OpenInPlace() {
  descriptor_ = open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (descriptor_ < 0) Fail(errno);
}

void OutputFile::OpenBeside() {
  destination_ = target_;
  if (const int error = FollowLinks(destination_)) Fail(error);
  const std::string name = NameOf(destination_);
  if (name.empty()) Fail(EISDIR);

  // Replacing the file needs only the directory's permission; refusing a file we may not write
  // keeps the promise fopen would have kept.
  struct stat existing {};
  const bool exists = stat(destination_.c_str(), &existing) == 0;
  if (exists && faccessat(AT_FDCWD, destination_.c_str(), W_OK, AT_EACCESS) != 0) Fail(errno);

  temporary_.emplace(DirectoryPrefix(destination_), name);
  if (temporary_->error() != 0) Fail(temporary_->error());
  descriptor_ = temporary_->descriptor();
  if (exists) {
    // Without set-user-ID and the like, which have no business on a freshly written file.
    if (fchmod(descriptor_, existing.st_mode & 0777) != 0) {
      const int error = errno;
      close(descriptor_);
      descriptor_ = -1;
      Fail(error);
    }
    // Keeping the owner matters when root rewrites someone's file; others may not give files
    // away, and the file is theirs anyway, so a refusal is no error.
    [[maybe_unused]] const int ownerKept = fchown(descriptor_, existing.st_uid, existing.st_gid);
  }
}

void OutputFile::OpenStream() {
  // A stream of our own over the descriptor, so that the errno of the first failed write is
  // kept: stdio forgets it, and drops the unwritten buffer, once the error flag is set.
  const cookie_io_functions_t functions{nullptr, &OutputFile::WriteAll, nullptr, &OutputFile::CloseDescriptor};
  stream_ = fopencookie(this, "w", functions);
  if (stream_ == nullptr) {
    const int error = errno;
    close(descriptor_);
    descriptor_ = -1;
    Fail(error);
  }
}

ssize_t OutputFile::WriteAll(void* self, const char* data, std::size_t size) {
  auto& output = *static_cast<OutputFile*>(self);
  // After one failure nothing more is written: later bytes after a gap would only mislead.
  if (output.writeError_ != 0) {
    errno = output.writeError_;
    return 0;
  }
  std::size_t written = 0;
  while (written < size) {
    const ssize_t count = write(output.descriptor_, data + written, size - written);
    if (count > 0) {
      written += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR && !output.stop_.stop_requested()) {
      continue;
    } else {
      output.writeError_ = count < 0 ? errno : EIO;
      errno = output.writeError_;
      break;
    }
  }
  return static_cast<ssize_t>(written);
}

int OutputFile::CloseDescriptor(void* self) {
  auto& output = *static_cast<OutputFile*>(self);
  const int result = close(output.descriptor_);
  output.descriptor_ = -1;
  // Linux frees the descriptor even when close is interrupted, so EINTR is no loss of data.
  if (result != 0 && errno != EINTR) {
    if (output.writeError_ == 0) output.writeError_ = errno;
    return EOF;
  }
  return 0;
}

void OutputFile::Finish() {
  if (stream_ == nullptr) {
    throw Failed(OwnFailure(Action::kWriteOutput, target_, Reason::kProgramFault, 0, "it was finished twice"));
  }
  int error = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) error = writeError_ != 0 ? writeError_ : EIO;
  // A nameless temporary is named while it is open; closing it would lose it.
  if (error == 0 && temporary_) error = temporary_->Name();
  // No fsync: it would cost a render more than its drawing, and a replacing rename on the
  // common Linux file systems already puts the data before the new name.
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  if (error == 0 && closed != 0) error = writeError_ != 0 ? writeError_ : EIO;
  if (error != 0) {
    if (temporary_) temporary_->Discard();
    Fail(error);
  }
  finished_ = true;
}

void OutputFile::Place() {
  if (!finished_) throw Failed(OwnFailure(Action::kWriteOutput, target_, Reason::kProgramFault, 0, "it was placed unfinished"));
  finished_ = false;
  if (!temporary_) return;  // written in place
  if (const int error = temporary_->Replace(destination_); error != 0) {
    temporary_->Discard();
    Fail(error);
  }
}

bool SameDestination(const std::string& first, const std::string& second) {
  const auto stdoutOr = [](const std::string& path) { return path == kStandardOutput ? "/dev/stdout" : path; };
  const std::string a = stdoutOr(first), b = stdoutOr(second);
  if (a == "/dev/stdout" && b == "/dev/stdout") return true;  // whatever standard output is
  struct stat one {}, other {};
  if (stat(a.c_str(), &one) == 0 && stat(b.c_str(), &other) == 0) {
    // A device such as /dev/null takes any number of outputs; one file or pipe does not.
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino && !S_ISCHR(one.st_mode);
  }
  // Not there yet: where each is written once its links are followed, dangling ones included.
  std::string firstEnd = a, secondEnd = b;
  if (FollowLinks(firstEnd) != 0 || FollowLinks(secondEnd) != 0) return false;
  std::error_code failed;
  const auto firstPath = std::filesystem::weakly_canonical(std::filesystem::absolute(firstEnd), failed);
  if (failed) return false;
  const auto secondPath = std::filesystem::weakly_canonical(std::filesystem::absolute(secondEnd), failed);
  return !failed && firstPath == secondPath;
}

}  // namespace plant
