// plant-render ended from outside in the middle of a drawing: by any signal that ends a process, by
// the file-size limit, by a reader that goes away. Each time it says why or ends as the signal
// would, and leaves no scratch file behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/temporary_directory.h"

namespace {

using plant::testing::TemporaryDirectory;
using plant::testing::WaitAtMost;
using plant::testing::WaitUntilGrowing;

const int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,   SIGUSR2,  SIGALRM,  SIGVTALRM,
                              SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMAX};

// Starts plant-render in the background with TMPDIR set; its standard output and error go to `out`
// and `err`, or to /dev/null.
pid_t Start(const std::vector<std::string>& arguments, const std::string& tmpdir, int out = -1, int err = -1,
            std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  std::vector<std::string> words = {PLANT_RENDER};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return plant::testing::StartProcess(words, {{"TMPDIR=" + tmpdir}, out, err, fileSizeLimit});
}

// Everything a descriptor gives until its end, then closes it.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool DiedBy(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

TEST(StopBySignal, EverySignalThatEndsAProcessStopsTheDrawingCleanly) {
  for (int signal : kEndingSignals) {
    TemporaryDirectory temporary;
    const pid_t pid = Start({"--answer", "100000", "--size", "64x48", "--output", "/dev/null"}, temporary.path());
    ASSERT_GT(pid, 0);
    if (!WaitUntilGrowing(temporary)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      FAIL() << strsignal(signal) << ": the crowns never started growing";
    }
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(DiedBy(status, signal)) << strsignal(signal) << ": wait status " << status;
    EXPECT_TRUE(temporary.Entries().empty()) << strsignal(signal) << ": left " << temporary.Entries().front();
  }
}

// A stop reaches the program however it waits: opening a FIFO nobody reads or writes, writing to a
// pipe nobody empties.
TEST(StopBySignal, AStopReachesAProgramBlockedOnAPipe) {
  TemporaryDirectory fifos;
  const std::string fifo = fifos.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int full[2];
  ASSERT_EQ(pipe2(full, O_CLOEXEC), 0);
  const struct {
    const char* blockedOn;
    std::vector<std::string> arguments;
    int out;
  } cases[] = {
      {"opening a FIFO to write", {"--answer", "1", "--output", fifo}, -1},
      {"opening a FIFO to read", {"--replay", fifo, "--digest"}, -1},
      {"writing to a full pipe", {"--answer", "1", "--trace", "/dev/stdout"}, full[1]},
  };
  for (const auto& c : cases) {
    TemporaryDirectory temporary;
    const pid_t pid = Start(c.arguments, temporary.path(), c.out);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, SIGTERM);
    const std::optional<int> status = WaitAtMost(pid, 10);
    ASSERT_TRUE(status) << c.blockedOn << ": still running 10 s after SIGTERM";
    EXPECT_TRUE(DiedBy(*status, SIGTERM)) << c.blockedOn << ": wait status " << *status;
    EXPECT_TRUE(temporary.Entries().empty()) << c.blockedOn << ": left " << temporary.Entries().front();
  }
  close(full[0]);
  close(full[1]);
}

// The file-size limit at its default disposition would end the process silently at the first
// record; the write fails instead, and the failure is said.
TEST(StopBySignal, TheFileSizeLimitIsAFailureInWords) {
  TemporaryDirectory temporary;
  int output[2];
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  const pid_t pid = Start({"--answer", "1", "--digest"}, temporary.path(), output[1], output[1], 0);
  close(output[1]);
  const std::string said = ReadAll(output[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status << "\n" << said;
  EXPECT_NE(said.find("VELMX1.VBP"), std::string::npos) << said;
  EXPECT_NE(said.find("File too large"), std::string::npos) << said;
  EXPECT_TRUE(temporary.Entries().empty());
}

// A reader that stops reading the trace early is a failure in words, not a silent death by SIGPIPE.
TEST(StopBySignal, AReaderThatGoesAwayIsAFailureInWords) {
  TemporaryDirectory temporary;
  int trace[2], errors[2];
  ASSERT_EQ(pipe2(trace, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
  const pid_t pid = Start({"--answer", "1", "--trace", "/dev/stdout"}, temporary.path(), trace[1], errors[1]);
  close(trace[1]);
  close(errors[1]);
  char first[4096];
  pollfd ready{trace[0], POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 10000), 1);
  EXPECT_GT(read(trace[0], first, sizeof first), 0);
  close(trace[0]);
  const std::string said = ReadAll(errors[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status << "\n" << said;
  EXPECT_NE(Lowercase(said).find("broken pipe"), std::string::npos) << said;
  EXPECT_TRUE(temporary.Entries().empty());
}

// Whenever a signal comes, what the run says matches what is on the disk: both outputs still the
// old files and "no output is written", or both the new ones and "every output was written".
// Half the signals are spread over the whole run; half come the moment the picture takes its
// place, before or while the animation takes its own.
TEST(StopBySignal, WhatASignalSaysMatchesTheOutputsOnTheDisk) {
  TemporaryDirectory scratch, outputs;
  const std::string picture = outputs.File("p.png"), animation = outputs.File("a.gif");
  const std::vector<std::string> arguments = {"--answer", "1", "--clock", "1", "--size", "48x32", "--duration", "1",
                                              "--output", picture, "--animation", animation};
  const auto whole = std::chrono::steady_clock::now();
  ASSERT_EQ(plant::testing::WaitAtMost(Start(arguments, scratch.path()), 60), std::optional<int>(0));
  const auto runTime = std::chrono::steady_clock::now() - whole;
  std::mt19937 random(20261213);
  std::uniform_int_distribution<long long> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(runTime).count() * 5 / 4);
  int written = 0, notWritten = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const bool atTheRename = trial % 2 == 1;
    std::ofstream(picture) << "old";
    std::ofstream(animation) << "old";
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, outputs.path().c_str(), IN_MOVED_TO), 0);
    int errors[2];
    ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
    const pid_t pid = Start(arguments, scratch.path(), -1, errors[1]);
    close(errors[1]);
    if (atTheRename) {
      alignas(inotify_event) char events[4096];
      pollfd ready{watch, POLLIN, 0};
      if (poll(&ready, 1, 60'000) == 1) [[maybe_unused]] const ssize_t got = read(watch, events, sizeof events);
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    }
    kill(pid, SIGTERM);
    close(watch);
    const std::string said = ReadAll(errors[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const bool pictureOld = outputs.Read("p.png").size() == 3, animationOld = outputs.Read("a.gif").size() == 3;
    SCOPED_TRACE("trial " + std::to_string(trial) + ", wait status " + std::to_string(status) + ": " + said);
    EXPECT_EQ(pictureOld, animationOld);
    if (WIFEXITED(status)) {  // done before the signal came
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_FALSE(pictureOld);
    } else if (said.find("once every output was written") != std::string::npos) {
      EXPECT_FALSE(pictureOld);
      ++written;
    } else {
      EXPECT_FALSE(atTheRename);
      // A signal before the program could take signals ends it silently, having written nothing.
      if (!said.empty()) {
        EXPECT_NE(said.find("no output is written"), std::string::npos);
      }
      EXPECT_TRUE(pictureOld);
      ++notWritten;
    }
    EXPECT_EQ(outputs.Entries().size(), 2u);
    EXPECT_TRUE(scratch.Entries().empty());
  }
  std::printf("signals before the outputs were in place: %d, once they were: %d\n", notWritten, written);
}

}  // namespace
