#include "scratch/scratch_directory.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace plant {

namespace {

[[noreturn]] void Fail(Action action, const std::string& path, int error) {
  throw ScratchFileError(SystemFailure(action, path, error));
}

}  // namespace

std::string PrivateDirectoryBase() {
  const char* temporary = std::getenv("TMPDIR");
  std::string base = (temporary && *temporary) ? temporary : "/tmp";
  if (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

ScratchDirectory ScratchDirectory::MakePrivate(FileSystem& fileSystem) {
  const std::string base = PrivateDirectoryBase();
  const std::string pathTemplate = base + "/" + std::string(kPrivateDirectoryPrefix) + "XXXXXX";
  std::vector<char> buffer(pathTemplate.begin(), pathTemplate.end());
  buffer.push_back('\0');
  if (!fileSystem.MakeTemporaryDirectory(buffer.data())) {
    Fail(Action::kMakeScratchDirectory, base, errno);
  }
  std::string path(buffer.data());
  const int descriptor = fileSystem.Open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) {
    const int error = errno;
    fileSystem.RemoveDirectory(path.c_str());
    Fail(Action::kOpenScratchDirectory, path, error);
  }
  // The lock tells a later program's sweep of stale directories that this one is alive. Nobody else
  // can hold it yet: the sweep leaves directories this young alone.
  if (fileSystem.Lock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    fileSystem.RemoveDirectory(path.c_str());
    fileSystem.Close(descriptor);
    Fail(Action::kLockScratchDirectory, path, error);
  }
  return ScratchDirectory(fileSystem, std::move(path), descriptor, true);
}

ScratchDirectory ScratchDirectory::UseExisting(FileSystem& fileSystem, const std::string& path) {
  const int descriptor = fileSystem.Open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) Fail(Action::kUseScratchDirectory, path, errno);
  return ScratchDirectory(fileSystem, path, descriptor, false);
}

ScratchDirectory::ScratchDirectory(ScratchDirectory&& other) noexcept
    : fileSystem_(other.fileSystem_), path_(std::move(other.path_)), descriptor_(other.descriptor_), private_(other.private_) {
  other.descriptor_ = -1;
  other.private_ = false;
}

ScratchDirectory::~ScratchDirectory() { CloseAndRemove(false); }

void ScratchDirectory::Remove() { CloseAndRemove(true); }

void ScratchDirectory::CloseAndRemove(bool reportFailure) {
  // A private directory goes before its descriptor is closed, so that it stays locked until it is
  // gone: a sweep never meets it empty and unlocked.
  int removeError = 0;
  if (private_) {
    private_ = false;
    if (fileSystem_->RemoveDirectory(path_.c_str()) != 0) removeError = errno;
  }
  if (descriptor_ >= 0) {
    fileSystem_->Close(descriptor_);
    descriptor_ = -1;
  }
  if (removeError != 0 && reportFailure) {
    Fail(Action::kRemoveScratchDirectory, path_, removeError);
  }
}

}  // namespace plant
