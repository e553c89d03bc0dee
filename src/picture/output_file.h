#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <stop_token>
#include <string>


#include "failure/failure.h"
#include "picture/output_temporary.h"

namespace plant {

// An output written under a temporary name beside its target and renamed over the target only
// once complete, so a failed or interrupted run leaves an existing file untouched and no partial
// one. The temporary gets the mode a plain fopen would give, or the existing target's mode.
//
// Targets that cannot be replaced by a rename are written directly, as fopen(target, "w") would:
// anything that exists but is not a regular file (/dev/null, a FIFO, a pipe) and paths naming an
// already open descriptor (/dev/stdout, /dev/fd/N, /proc/self/fd/N). "-" is standard output. A
// symbolic link is followed, and the file it leads to is replaced, so the link stays.
// The target that names standard output.
inline constexpr const char* kStandardOutput = "-";

class OutputFile {
 public:
  // Opens now, so that a target that cannot be written is found before any work: every failure to
  // open, write or put it in place throws Failed (Action::kWriteOutput, the target). A write that a
  // signal interrupts is tried again, unless `stop` has been requested: then it fails, so that a
  // writer blocked on a pipe nobody empties can be stopped.
  explicit OutputFile(std::string target, std::stop_token stop = {});
  ~OutputFile();  // without Commit: the temporary is removed and the target left as it was
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Null once committed. The first failed write's reason is kept for Commit, so it is never
  // lost even when the caller does not check each write.
  std::FILE* stream() { return stream_; }

  // Flushes and closes, checking each step, then renames the temporary into place.
  void Commit() {
    Finish();
    Place();
  }
  // Commit in two steps, so that several outputs can be completed first and then put in place
  // together: Finish flushes and closes, where a full disk or any other write failure shows;
  // Place renames the finished temporary over the target, which nothing else can make fail but a
  // change of the directory itself.
  void Finish();
  void Place();

  // The errno of the first write that failed, or 0: for a writer that learns only that its stream
  // failed.
  int writeError() const { return writeError_; }

  const std::string& target() const { return target_; }

 private:
  [[noreturn]] void Fail(int error) const;
  void OpenInPlace();
  void OpenBeside();
  void OpenStream();

  static ssize_t WriteAll(void* self, const char* data, std::size_t size);
  static int CloseDescriptor(void* self);

  std::string target_;
  std::string destination_;                   // the file the temporary replaces, when there is one
  std::optional<OutputTemporary> temporary_;  // none when written in place
  int descriptor_ = -1;
  std::FILE* stream_ = nullptr;
  int writeError_ = 0;
  bool finished_ = false;
  std::stop_token stop_;
};

// Whether two outputs would end up in one place, the second replacing or garbling the first: one
// existing file or pipe (a device such as /dev/null takes any number), or the same path once
// links are followed, a dangling link to where the other is written included.
bool SameDestination(const std::string& first, const std::string& second);

}  // namespace plant
