/*
 * Puts the FileSystem seam onto the real POSIX calls. Each method of PosixFileSystem passes its
 * arguments on unchanged, returns what the call returns and leaves errno as the call set it.
 * RealFileSystem hands out one shared instance of it.
 */
#include "scratch/file_system.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include "scratch/stale_directories.h"

namespace plant {
namespace {

class PosixFileSystem final : public FileSystem {
 public:
  char* MakeTemporaryDirectory(char* pathTemplate) override { return ::mkdtemp(pathTemplate); }
  int Open(const char* path, int flags) override { return ::open(path, flags); }
  int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
    return ::openat(directory, name, flags, mode);
  }
  ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset) override {
    return ::pread(fd, buffer, size, offset);
  }
  ssize_t WriteAt(int fd, const void* buffer, std::size_t size, off_t offset) override {
    return ::pwrite(fd, buffer, size, offset);
  }
  int Lock(int fd, int operation) override { return ::flock(fd, operation); }
  int Close(int fd) override { return ::close(fd); }
  // With flags 0 this removes only a file; given a directory's name it fails rather than removing
  // it.
  int UnlinkAt(int directory, const char* name) override { return ::unlinkat(directory, name, 0); }
  int RemoveDirectory(const char* path) override { return ::rmdir(path); }
  // A failed fstat also answers no, as a file that is not regular does.
  bool IsRegularFile(int fd) override {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  }
  void RemoveStale(const std::string& base, std::span<const char* const> fileNames) noexcept override {
    RemoveStaleDirectories(base, fileNames);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  // Built once, on the first call, and shared by every caller for the rest of the process; C++
  // makes this static's initialization thread-safe.
  static PosixFileSystem fileSystem;
  return fileSystem;
}

}  // namespace plant
