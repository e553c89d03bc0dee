#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace plant::testing {

// A directory of the test's own, removed with whatever is left in it.
class TemporaryDirectory {
 public:
  // Under TMPDIR: the test program's own (see test_main.cpp), which goes with it whatever happens.
  TemporaryDirectory() : TemporaryDirectory(getenv("TMPDIR") && *getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") {}
  explicit TemporaryDirectory(const std::string& base) {
    std::string pattern = base + "/plant-test-XXXXXX";
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TemporaryDirectory() {
    for (const std::string& name : Entries()) std::remove((path_ + "/" + name).c_str());
    rmdir(path_.c_str());
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  std::vector<std::string> Entries() const { return ListDirectory(path_); }

  static std::vector<std::string> ListDirectory(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* directory = opendir(path.c_str())) {
      while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(directory);
    }
    return names;
  }

  std::vector<unsigned char> Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string path_;
};

// TMPDIR pointed at `path` while this lives, then given back as it was: the drawings a test makes
// keep their scratch files where the test can see them.
class TmpdirWithin {
 public:
  explicit TmpdirWithin(const std::string& path) {
    if (const char* previous = getenv("TMPDIR")) previous_ = previous;
    setenv("TMPDIR", path.c_str(), 1);
  }
  ~TmpdirWithin() {
    if (previous_.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", previous_.c_str(), 1);
    }
  }
  TmpdirWithin(const TmpdirWithin&) = delete;
  TmpdirWithin& operator=(const TmpdirWithin&) = delete;

 private:
  std::string previous_;
};

}  // namespace plant::testing
