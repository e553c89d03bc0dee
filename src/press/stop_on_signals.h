#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <stop_token>

namespace plant {

// Turns a signal that would end the process into a stop of the drawing, so that the drawing
// removes its scratch files first; afterwards the process ends by the same signal, as the sender
// expects. The signals are taken by a thread of their own with sigwait, so nothing runs in a
// signal handler.
//
// Taken: every signal that ends a process by default and can be caught, real-time ones included,
// unless the process was started with it ignored (as nohup does with SIGHUP). Left alone: those the
// kernel sends for a faulting instruction (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) and
// SIGABRT, which cannot wait. Ignored: SIGPIPE and SIGXFSZ, so that writing to a closed pipe or past
// the file-size limit fails with EPIPE or EFBIG, which the writer reports in words.
class StopOnSignals {
 public:
  // Construct it first thing in main, before any other thread exists: the signals are blocked in
  // the calling thread, and every thread started later inherits that. The thread that waits for
  // them starts only when something can be stopped (the first token() or OnSignal), so that a run
  // with nothing to stop, such as a usage error, does not pay for starting and ending a thread;
  // a signal that comes before waits, blocked, and is taken then or by received().
  StopOnSignals();
  ~StopOnSignals();
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;

  // Stop is requested on it when the first signal comes. Starts the waiting thread if it is not
  // running; throws Failed (Action::kStartSignalWaiter), the calling thread's signals unblocked
  // again, when it cannot start, and so again on every later call.
  std::stop_token token() const {
    StartWaiting();
    return source_.get_token();
  }

  // Starts the waiting thread now, if it is not running: for a program that will always have
  // something to stop, so that a thread that cannot start is said at once. Throws as token() does.
  void StartWaiting() const;

  // The first signal that came, or 0. Later ones are taken and dropped: the first one's stop is on
  // its way.
  int received() const {
    if (!waiting_.load()) TakePending();
    return received_.load();
  }

  // Calls `callback` with the first signal, once: on the waiting thread when the signal comes, or at
  // once on the calling thread if it came already. It must be brief (post the work to the thread
  // that does it) and must not call OnSignal. OnSignal(nullptr) returns only when no call is under
  // way, so that what the callback refers to can then go. Starts the waiting thread as token() does.
  void OnSignal(std::function<void(int)> callback);

  // Once a signal has come, also interrupts any system call the calling thread is blocked in and
  // would otherwise wait in for ever (opening a FIFO nobody reads, writing to a pipe nobody
  // empties): it fails with EINTR, and the stop reaches the drawing. The interruptions repeat
  // until the process ends, so one sent just before the thread blocks is not lost. For the thread
  // that does a program's input and output; the stop is the only time it is interrupted.
  void InterruptThisThreadOnSignal();

  // Ends the process by the signal that came, at that signal's default disposition; returns if
  // none came.
  void RaiseReceived();

 private:
  static void* Wait(void* self);
  void TakePending() const;  // a signal that came while no thread waited
  void Take(int signal);

  sigset_t signals_{};  // those that stop the drawing
  sigset_t waited_{};   // and the one that ends the waiting thread
  sigset_t previousMask_{};
  std::stop_source source_;
  std::atomic<int> received_{0};
  std::mutex mutex_;  // held while the callback is set or runs
  std::function<void(int)> callback_;
  bool told_ = false;
  mutable std::mutex startMutex_;
  mutable std::atomic<bool> waiting_{false};
  mutable int startError_ = 0;  // why the waiting thread could not start
  mutable pthread_t waiter_{};
  std::atomic<bool> interrupting_{false};
  pthread_t interrupted_{};
};

}  // namespace plant
