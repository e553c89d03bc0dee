#pragma once

// Running the programs as a user's shell would: a command line and what it said, or a process in
// the background to signal and wait for.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temporary_directory.h"

namespace plant::testing {

struct CommandRun {
  int status;       // the exit status; -1 if it ended by a signal
  std::string out;  // standard output and error together
};

// Runs a shell command line with its error output folded into its output.
inline CommandRun RunCommand(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

struct StartOptions {
  std::vector<std::string> environment;  // the whole environment, NAME=VALUE
  int out = -1;                          // standard output and error; /dev/null when -1
  int err = -1;
  std::optional<rlim_t> fileSizeLimit;
};

// Starts `arguments` (the program's path first) in the background as a shell would, whatever this
// test inherited: every signal at its default disposition and unblocked, no core dumps, standard
// input from /dev/null.
inline pid_t StartProcess(std::vector<std::string> arguments, StartOptions options = {}) {
  std::vector<char*> argv;
  for (std::string& word : arguments) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : options.environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Only async-signal-safe calls from here on.
  for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  if (options.fileSizeLimit) {
    const rlimit fileSize{*options.fileSizeLimit, *options.fileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &fileSize);
  }
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  dup2(options.out >= 0 ? options.out : devNull, 1);
  dup2(options.err >= 0 ? options.err : devNull, 2);
  dup2(devNull, 0);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

// Waits until a drawing's crowns are growing: `temporary` (its TMPDIR) holds the private directory
// with its four tip files.
inline bool WaitUntilGrowing(const TemporaryDirectory& temporary) {
  for (int i = 0; i < 1000; ++i) {
    const std::vector<std::string> entries = temporary.Entries();
    if (entries.size() == 1 && TemporaryDirectory::ListDirectory(temporary.File(entries[0])).size() == 4) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Ends within `seconds` by itself, or is killed: the wait status, or nothing.
inline std::optional<int> WaitAtMost(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

}  // namespace plant::testing
