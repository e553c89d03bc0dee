#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/temporary_directory.h"

namespace plant::testing {

// Every file a fuzzer's committed corpus holds, by name, with its bytes: what the corpus tests
// replay on every run, with or without clang.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> CorpusFiles(const std::string& corpus) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  for (const std::string& name : TemporaryDirectory::ListDirectory(corpus)) {
    std::ifstream in(corpus + "/" + name, std::ios::binary);
    files.emplace_back(name, std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  }
  return files;
}

}  // namespace plant::testing
