#pragma once

#include <string>

namespace plant {

// A new file written beside the file it is to replace, out of sight until it takes that file's
// place. Where the file system allows, it has no name while it is written (O_TMPFILE): a run killed
// outright leaves nothing behind. Elsewhere it is named ".NAME.plant-XXXXXX" and held locked while
// it is written; a later output to the same NAME removes such a file when no run holds it and it
// has not changed for a while, as stale scratch directories are removed.
class OutputTemporary {
 public:
  // In the directory `prefix` names (empty: the current one; else it ends in '/'), for the file
  // `name`, with the mode a plain open with 0666 would give. error() says why, if it could not be.
  OutputTemporary(const std::string& prefix, const std::string& name);
  ~OutputTemporary() { Discard(); }
  OutputTemporary(const OutputTemporary&) = delete;
  OutputTemporary& operator=(const OutputTemporary&) = delete;

  int descriptor() const { return descriptor_; }  // the caller closes it, after Name()
  int error() const { return error_; }

  // Gives a nameless temporary a name beside its target, while its descriptor is still open:
  // 0, or the errno.
  int Name();
  // Renames it over `destination`: 0, or the errno.
  int Replace(const std::string& destination);
  // Removes a named temporary that has not taken its place.
  void Discard() noexcept;

 private:
  std::string prefix_, name_;
  std::string named_;  // its name, once it has one
  int descriptor_ = -1;
  int error_ = 0;
};

}  // namespace plant
