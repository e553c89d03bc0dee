#include "press/stop_on_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <system_error>
#include <thread>

#include "failure/failure.h"
#include "support/temporary_directory.h"

namespace plant {
namespace {

// Each case runs in a child process of its own: the stopper blocks signals for the whole process,
// and ending by a signal is what is checked.
class Child {
 public:
  // `body` runs in the child; what it returns is the child's exit status. It may write to `report`.
  explicit Child(const std::function<int(int report)>& body) {
    int ends[2];
    if (pipe(ends) != 0) return;
    pid_t pid = fork();
    if (pid == 0) {
      close(ends[0]);
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT and SIGXCPU would dump one
      int status = 99;
      try {
        status = body(ends[1]);
      } catch (...) {
      }
      _exit(status);
    }
    close(ends[1]);
    pid_ = pid;
    report_ = ends[0];
  }
  ~Child() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (report_ >= 0) close(report_);
  }

  pid_t pid() const { return pid_; }

  // The next byte the child reported, or -1 if it closed its end or took too long.
  int Read() {
    pollfd ready{report_, POLLIN, 0};
    unsigned char byte = 0;
    if (poll(&ready, 1, 10000) != 1 || read(report_, &byte, 1) != 1) return -1;
    return byte;
  }

  // The child's wait status; the child is killed if it has not ended within ten seconds.
  int Wait() {
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        waited_ = true;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    waited_ = true;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int report_ = -1;
  bool waited_ = false;
};

void Report(int report, unsigned char byte) { (void)!write(report, &byte, 1); }

// A drawing on a thread of its own: it waits for its stop, then the process ends by the signal.
int DrawUntilStopped(int report) {
  StopOnSignals stopper;
  std::atomic<int> told{0};
  stopper.OnSignal([&](int signal) { told = signal; });
  std::jthread drawing([&] {
    while (!stopper.token().stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  Report(report, 'r');
  drawing.join();
  if (told != stopper.received()) return 3;
  Report(report, 's');
  stopper.RaiseReceived();
  return 4;
}

TEST(StopOnSignals, EverySignalThatWouldEndTheProcessStopsTheDrawingThenEndsIt) {
  const int signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,       SIGALRM,       SIGVTALRM,
                         SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
  for (int signal : signals) {
    Child child(DrawUntilStopped);
    ASSERT_EQ(child.Read(), 'r') << strsignal(signal);
    kill(child.pid(), signal);
    EXPECT_EQ(child.Read(), 's') << strsignal(signal) << ": the drawing was not stopped";
    const int status = child.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << ": status " << status;
  }
}

// Until something can be stopped no thread waits for signals, and a signal that comes meanwhile is
// not lost: it is received, stops what is stopped later, and ends the process.
TEST(StopOnSignals, ASignalBeforeAnythingCanBeStoppedIsKept) {
  Child child([](int report) {
    StopOnSignals stopper;
    if (testing::TemporaryDirectory::ListDirectory("/proc/self/task").size() != 1) return 30;
    kill(getpid(), SIGTERM);
    if (stopper.received() != SIGTERM) return 31;
    if (!stopper.token().stop_requested()) return 32;
    Report(report, 's');
    stopper.RaiseReceived();
    return 33;
  });
  EXPECT_EQ(child.Read(), 's');
  const int status = child.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
}

// As nohup leaves it: a signal ignored when the program starts stays ignored.
TEST(StopOnSignals, ASignalIgnoredAtTheStartStaysIgnored) {
  Child child([](int report) {
    signal(SIGHUP, SIG_IGN);
    return DrawUntilStopped(report);
  });
  ASSERT_EQ(child.Read(), 'r');
  kill(child.pid(), SIGHUP);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(child.pid(), SIGTERM);
  EXPECT_EQ(child.Read(), 's');
  const int status = child.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
}

// Writing to a closed pipe or past the file-size limit fails with an error the writer can report,
// instead of ending the process; and with no signal, the stopper goes without a trace.
TEST(StopOnSignals, BrokenPipesAndFileSizeLimitsAreErrorsToReport) {
  testing::TemporaryDirectory temporary;
  const std::string file = temporary.File("limited");
  Child child([&](int) {
    {
      StopOnSignals stopper;
      int ends[2];
      if (pipe(ends) != 0) return 10;
      close(ends[0]);
      if (write(ends[1], "x", 1) != -1 || errno != EPIPE) return 11;
      const rlimit nothing{0, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &nothing);
      const int fd = open(file.c_str(), O_WRONLY | O_CREAT, 0600);
      if (write(fd, "x", 1) != -1 || errno != EFBIG) return 12;
    }
    return 0;
  });
  const int status = child.Wait();
  EXPECT_TRUE(WIFEXITED(status)) << "ended by " << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "?");
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Where no thread can be had, the stopper says so with an exception the program reports, every
// time it is asked for a stop, and the signals are as they were.
TEST(StopOnSignals, AThreadThatCannotStartIsAnErrorToReport) {
  Child child([](int) {
    StopOnSignals stopper;
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit barely{now + 64 * 1024, RLIM_INFINITY};  // less than the waiting thread's stack
    setrlimit(RLIMIT_AS, &barely);
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        stopper.token();
        return 20;
      } catch (const Failed& failed) {
        // Said as what it is: memory, or the limit on threads, not "Resource temporarily unavailable".
        if (failed.failure().action != Action::kStartSignalWaiter || failed.failure().reason != Reason::kNoRoomForThread) {
          return 21;
        }
      }
    }
    sigset_t blocked;
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    return sigismember(&blocked, SIGTERM) ? 22 : 0;
  });
  const int status = child.Wait();
  EXPECT_TRUE(WIFEXITED(status)) << "ended by " << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "?");
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace plant
