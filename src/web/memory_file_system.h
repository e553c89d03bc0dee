#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scratch/file_system.h"

namespace plant {

// The scratch files kept in memory, for the page: a browser has no directory of its own to give,
// and Emscripten's file system adds a layer of JavaScript to every call. It answers every call as
// a real directory on Linux does, with the same results and the same errno for the same misuse
// (a file gone, a descriptor closed twice, a directory that is not empty...), so that a press
// draws, fails and records alike on either. Directories are known by their whole path; only
// those named at construction exist beforehand. Not shared between threads.
class MemoryFileSystem final : public FileSystem {
 public:
  explicit MemoryFileSystem(const std::vector<std::string>& existingDirectories = {"/tmp"});
  ~MemoryFileSystem() override;

  char* MakeTemporaryDirectory(char* pathTemplate) override;
  int Open(const char* path, int flags) override;
  int OpenAt(int directory, const char* name, int flags, mode_t mode) override;
  ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset) override;
  ssize_t WriteAt(int fd, const void* buffer, std::size_t size, off_t offset) override;
  int Lock(int fd, int operation) override;
  int Close(int fd) override;
  int UnlinkAt(int directory, const char* name) override;
  int RemoveDirectory(const char* path) override;

  // How many descriptors are open: none once a drawing has ended.
  std::size_t openDescriptors() const;

  // Descriptors are numbered from 3 up, the lowest free first, as a process's own are after its
  // standard streams; at most this many are open at once, as under a common RLIMIT_NOFILE.
  static constexpr int kMaxDescriptors = 1024;

  struct File;
  struct Directory;

 private:
  struct Descriptor;

  Descriptor* Find(int fd);
  Directory* FindDirectory(const std::string& path);
  int Opened(Descriptor descriptor);

  std::map<std::string, std::shared_ptr<Directory>> directories_;
  std::vector<std::unique_ptr<Descriptor>> descriptors_;  // index fd - 3; empty where closed
  unsigned long long madeDirectories_ = 0;
};

}  // namespace plant
