#include "press/stop_on_signals.h"

#include <cerrno>
#include <unistd.h>

#include "failure/failure.h"

namespace plant {
namespace {

// Sent by the destructor to the waiting thread alone, and told from a real one by its sender and
// value. It is waited for even when it stops nothing.
int WakeSignal() { return SIGRTMAX; }

// Sent to the thread to interrupt once a stop is on its way: by default it is ignored, and
// nothing else sends it to this program.
constexpr int kInterruptSignal = SIGURG;
// How often the interruption is sent again while the process has not ended.
constexpr timespec kInterruptEvery{0, 100'000'000};

void DoNothing(int) {}

// A handler without SA_RESTART, so that the interrupted call returns EINTR instead of waiting on.
void InterruptBlockedCalls() {
  struct sigaction interrupt {};
  interrupt.sa_handler = DoNothing;
  sigemptyset(&interrupt.sa_mask);
  interrupt.sa_flags = 0;
  sigaction(kInterruptSignal, &interrupt, nullptr);
}

// The waiting thread needs little: a small stack lets it start where memory is short.
constexpr std::size_t kWaiterStack = 256 * 1024;

bool IgnoredAtStart(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void Ignore(int signal) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(signal, &ignore, nullptr);
}

sigset_t StoppingSignals() {
  static constexpr int kStandard[] = {
      SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGPWR
      SIGPWR,
#endif
#ifdef SIGSTKFLT
      SIGSTKFLT,
#endif
  };
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : kStandard) {
    if (!IgnoredAtStart(signal)) sigaddset(&signals, signal);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    if (!IgnoredAtStart(signal)) sigaddset(&signals, signal);
  }
  return signals;
}

}  // namespace

StopOnSignals::StopOnSignals() : signals_(StoppingSignals()) {
  waited_ = signals_;
  sigaddset(&waited_, WakeSignal());
  pthread_sigmask(SIG_BLOCK, &waited_, &previousMask_);
  Ignore(SIGPIPE);
  Ignore(SIGXFSZ);
}

StopOnSignals::~StopOnSignals() {
  if (!waiting_.load()) return;
  sigval self{};
  self.sival_ptr = this;
  // Should the wake-up not be queued (the queue of pending signals full), cancel the thread in its
  // wait instead.
  if (pthread_sigqueue(waiter_, WakeSignal(), self) != 0) pthread_cancel(waiter_);
  pthread_join(waiter_, nullptr);
}

void StopOnSignals::StartWaiting() const {
  if (waiting_.load()) return;
  std::lock_guard lock(startMutex_);
  if (!waiting_.load() && startError_ == 0) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kWaiterStack);
    startError_ = pthread_create(&waiter_, &attributes, &StopOnSignals::Wait, const_cast<StopOnSignals*>(this));
    pthread_attr_destroy(&attributes);
    if (startError_ == 0) waiting_.store(true);
    else pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  }
  // pthread_create's EAGAIN reads "Resource temporarily unavailable", which names neither memory
  // nor the limit on threads, one of which it always is.
  if (startError_ == EAGAIN) throw Failed(OwnFailure(Action::kStartSignalWaiter, {}, Reason::kNoRoomForThread));
  if (startError_ != 0) throw Failed(SystemFailure(Action::kStartSignalWaiter, {}, startError_));
}

void StopOnSignals::TakePending() const {
  static constexpr timespec kNoWait{0, 0};
  siginfo_t info{};
  const int signal = sigtimedwait(&signals_, &info, &kNoWait);
  if (signal > 0) const_cast<StopOnSignals*>(this)->Take(signal);
}

void* StopOnSignals::Wait(void* self) {
  auto& stopper = *static_cast<StopOnSignals*>(self);
  for (;;) {
    siginfo_t info{};
    const bool interrupting = stopper.received_.load() != 0 && stopper.interrupting_.load();
    if (interrupting) pthread_kill(stopper.interrupted_, kInterruptSignal);
    const int signal = interrupting ? sigtimedwait(&stopper.waited_, &info, &kInterruptEvery)
                                    : sigwaitinfo(&stopper.waited_, &info);
    if (signal < 0) continue;  // interrupted, or time to interrupt again
    if (signal == WakeSignal() && info.si_code == SI_QUEUE && info.si_pid == getpid() && info.si_value.sival_ptr == self) {
      return nullptr;
    }
    if (sigismember(&stopper.signals_, signal)) stopper.Take(signal);
  }
}

void StopOnSignals::InterruptThisThreadOnSignal() {
  interrupted_ = pthread_self();
  interrupting_.store(true);
  if (received_.load() != 0) InterruptBlockedCalls();  // a signal that came just before
}

void StopOnSignals::Take(int signal) {
  int none = 0;
  if (!received_.compare_exchange_strong(none, signal)) return;
  if (interrupting_.load()) InterruptBlockedCalls();
  source_.request_stop();
  std::lock_guard lock(mutex_);
  if (callback_ && !told_) {
    told_ = true;
    callback_(signal);
  }
}

void StopOnSignals::OnSignal(std::function<void(int)> callback) {
  StartWaiting();
  std::lock_guard lock(mutex_);
  callback_ = std::move(callback);
  const int signal = received_.load();
  if (callback_ && signal != 0 && !told_) {
    told_ = true;
    callback_(signal);
  }
}

void StopOnSignals::RaiseReceived() {
  const int signal = received_.load();
  if (signal == 0) return;
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);  // sent to this thread alone, where it is now unblocked: the process ends here
  _exit(128 + signal);
}

}  // namespace plant
