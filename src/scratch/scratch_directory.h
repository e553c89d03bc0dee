#pragma once

#include <string>
#include <string_view>

#include "failure/failure.h"
#include "scratch/file_system.h"

namespace plant {

// A failure of the scratch files, which belongs to the drawing that uses them: which file or
// directory, doing what, and why.
class ScratchFileError : public Failed {
 public:
  using Failed::Failed;
};

// Where private scratch directories are made: $TMPDIR, or /tmp if it is unset or empty; without a
// trailing slash.
std::string PrivateDirectoryBase();

// A private directory's name: this prefix, then the six letters and digits mkdtemp chooses.
inline constexpr std::string_view kPrivateDirectoryPrefix = "plant-";

// The directory that holds a drawing's scratch files: either a private one, made with mkdtemp
// (mode 0700) in PrivateDirectoryBase(), so that two drawings never share files and no other user
// can put anything in it, locked (flock) for as long as the drawing has it, and removed when the
// drawing is done with it; or a directory the user names, which is left in place. The tip store
// opens its files relative to the directory's descriptor.
class ScratchDirectory {
 public:
  static ScratchDirectory MakePrivate(FileSystem& fileSystem);
  static ScratchDirectory UseExisting(FileSystem& fileSystem, const std::string& path);

  ScratchDirectory(ScratchDirectory&& other) noexcept;
  ScratchDirectory& operator=(ScratchDirectory&&) = delete;
  ~ScratchDirectory();  // closes, and removes a private directory if it is still there

  int descriptor() const { return descriptor_; }
  const std::string& path() const { return path_; }

  // Closes the directory and removes it if it is private; throws ScratchFileError if that fails.
  void Remove();

 private:
  ScratchDirectory(FileSystem& fileSystem, std::string path, int descriptor, bool isPrivate)
      : fileSystem_(&fileSystem), path_(std::move(path)), descriptor_(descriptor), private_(isPrivate) {}
  void CloseAndRemove(bool reportFailure);

  FileSystem* fileSystem_;
  std::string path_;
  int descriptor_;
  bool private_;
};

}  // namespace plant
