#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "plant/portable_pow.h"

extern char** environ;

namespace plant::testing {

// Runs the current test again in a child process started with glibc's portable pow, as the profile
// table is evaluated when the program is built; true when it passed there. glibc chooses its pow as a
// process starts, so a new process is the only way to run the other variant.
inline bool PassesWithPortablePow() {
  const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
  std::string program = "/proc/self/exe";
  std::string filter = std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
  char* argv[] = {program.data(), filter.data(), nullptr};

  std::string tunables = "GLIBC_TUNABLES=" + TunablesForPortablePow();
  std::vector<char*> envp;
  for (char** variable = environ; *variable; ++variable) {
    if (std::strncmp(*variable, "GLIBC_TUNABLES=", 15) != 0) envp.push_back(*variable);
  }
  envp.push_back(tunables.data());
  envp.push_back(nullptr);

  pid_t child = -1;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, envp.data()) != 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace plant::testing
