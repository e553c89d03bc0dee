/*
 * Wraps another file system, forwarding every call unchanged and appending one line per call to
 * calls. Each line holds the request and its result, with errno added for negative results.
 * Descriptors are renumbered in the order first met, and paths under the private directory or the
 * base are rewritten, so two runs on different file systems yield comparable records. errno is
 * saved and restored around each note, so callers see the inner call's errno.
 */
#pragma once

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "scratch/file_system.h"

namespace plant::testing {

// Passes every call to another file system and writes down what was asked and what came back, in
// words that do not depend on which file system answered: descriptors by the order they were
// first seen, paths with the base directory and a private directory's random name replaced.
class RecordingFileSystem : public FileSystem {
 public:
  // base is the prefix replaced by <base>; the private prefix is learnt only once a temporary
  // directory is made.
  RecordingFileSystem(FileSystem& inner, std::string base) : inner_(inner), base_(std::move(base)) {}

  // One line per call in call order, e.g. "close fd0 -> 0".
  std::vector<std::string> calls;

  char* MakeTemporaryDirectory(char* pathTemplate) override {
    char* made = inner_.MakeTemporaryDirectory(pathTemplate);
    // Only a successful call replaces the private prefix; a failure keeps the previous one.
    if (made) private_ = made;
    Note("mkdtemp", made ? 0 : -1);
    return made;
  }
  int Open(const char* path, int flags) override {
    const std::string shown = Path(path);
    return NoteDescriptor("open " + shown + " " + std::to_string(flags), inner_.Open(path, flags));
  }
  int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
    const std::string asked = "openat " + Fd(directory) + " " + name + " " + std::to_string(flags);
    return NoteDescriptor(asked, inner_.OpenAt(directory, name, flags, mode));
  }
  ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset) override {
    const ssize_t read = inner_.ReadAt(fd, buffer, size, offset);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::string content;
    // Records exactly the bytes read, as decimals; a failed or empty read records "[]".
    for (ssize_t i = 0; i < read; ++i) content += std::to_string(bytes[i]) + ",";
    Note("pread " + Fd(fd) + " " + std::to_string(size) + "@" + std::to_string(offset) + " [" + content + "]", read);
    return read;
  }
  ssize_t WriteAt(int fd, const void* buffer, std::size_t size, off_t offset) override {
    return Note("pwrite " + Fd(fd) + " " + std::to_string(size) + "@" + std::to_string(offset),
                inner_.WriteAt(fd, buffer, size, offset));
  }
  int Lock(int fd, int operation) override {
    return Note("flock " + Fd(fd) + " " + std::to_string(operation), inner_.Lock(fd, operation));
  }
  int Close(int fd) override { return Note("close " + Fd(fd), inner_.Close(fd)); }
  int UnlinkAt(int directory, const char* name) override {
    return Note("unlinkat " + Fd(directory) + " " + name, inner_.UnlinkAt(directory, name));
  }
  int RemoveDirectory(const char* path) override {
    const std::string shown = Path(path);
    return Note("rmdir " + shown, inner_.RemoveDirectory(path));
  }
  bool IsRegularFile(int fd) override { return inner_.IsRegularFile(fd); }

  // A path as recorded.
  std::string Path(std::string path) const {
    // The private prefix is tried first, so a path under both becomes <private>.
    if (!private_.empty() && path.compare(0, private_.size(), private_) == 0) return "<private>" + path.substr(private_.size());
    if (path.compare(0, base_.size(), base_) == 0) return "<base>" + path.substr(base_.size());
    return path;
  }

 private:
  template <class Result>
  Result Note(const std::string& asked, Result result) {
    // Building the line can change errno, so it is saved first and put back for the caller.
    const int error = errno;
    calls.push_back(asked + " -> " + std::to_string(result) + (result < 0 ? " errno " + std::to_string(error) : ""));
    errno = error;
    return result;
  }
  int NoteDescriptor(const std::string& asked, int fd) {
    const int error = errno;
    calls.push_back(asked + " -> " + (fd < 0 ? "-1 errno " + std::to_string(error) : Fd(fd)));
    errno = error;
    return fd;
  }
  std::string Fd(int fd) {
    if (fd < 0) return std::to_string(fd);
    // The next free number goes to a descriptor not yet seen: real descriptors 5, 7, 5 become fd0,
    // fd1, fd0. A number closed and reused by the system keeps its first record number.
    const auto [at, added] = seen_.try_emplace(fd, static_cast<int>(seen_.size()));
    return "fd" + std::to_string(at->second);
  }

  FileSystem& inner_;
  std::string base_;
  std::string private_;
  std::map<int, int> seen_;  // real descriptor to its number in the record
};

}  // namespace plant::testing
