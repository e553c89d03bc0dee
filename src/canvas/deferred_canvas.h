#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>

#include "canvas/canvas.h"

namespace plant {

// A canvas whose pen settings, dots and larger works (see Draw) are done by a thread of its own, in
// the order they were given, so that the drawing thread goes on meanwhile: the crowns' scratch
// files are read and written while their dots are plotted. Only that thread touches the canvas
// until Finish. Where no thread can be started, every work is done at once, as on the canvas
// itself.
//
// The works wait, copied as they are, in a ring of fixed size: nothing is allocated per work, and a
// drawing thread that runs ahead waits for room. Works are best few and large (a blossom's every
// ray, say, rather than each dot): every handing over moves memory from one core to the other.
template <Canvas C>
class DeferredCanvas {
 public:
  static constexpr std::size_t kRingBytes = std::size_t{1} << 18;
  static constexpr std::size_t kHandOverBytes = 4096;  // handed over at once, at least
  static constexpr int kSpinsBeforeSleep = 4000;       // some tens of microseconds

  explicit DeferredCanvas(C& canvas) : canvas_(canvas), ring_(new std::byte[kRingBytes]) {
    try {
      worker_ = std::thread([this] { DoWorks(); });
    } catch (const std::system_error&) {  // no thread to be had: the works are done at once
      direct_ = true;
    }
  }
  // Does every work handed over, then ends the thread; a failure of the works is then lost, as the
  // drawing is ending anyway.
  ~DeferredCanvas() {
    if (direct_) return;
    HandOver();
    WaitUntilDone();
    closing_.store(true);
    Wake();
    worker_.join();
  }
  DeferredCanvas(const DeferredCanvas&) = delete;
  DeferredCanvas& operator=(const DeferredCanvas&) = delete;

  // Asked of the canvas itself, whose answer is fixed when it is made.
  bool MightShow(const TwipBox& box) const
    requires requires(const C& canvas, const TwipBox& any) { canvas.MightShow(any); }
  {
    return canvas_.MightShow(box);
  }

  void SetPenWidth(std::int16_t width) { Defer(PenWidth{width}); }
  void SetPenColour(Rgb colour) { Defer(PenColour{colour}); }
  void PlotPoint(float x, float y) { Defer(Dot{x, y}); }

  // A work is a small value that draws itself on the canvas: work(canvas).
  template <class Work>
  void Defer(const Work& work) {
    static_assert(std::is_trivially_copyable_v<Work> && alignof(Work) <= kAlignment);
    static_assert(RecordBytes<Work>() <= kRingBytes / 4);
    if (direct_) return work(canvas_);
    constexpr std::size_t kBytes = RecordBytes<Work>();
    std::size_t at = head_ % kRingBytes;
    const std::size_t wasted = kRingBytes - at < kBytes ? kRingBytes - at : 0;  // the ring's end, skipped
    WaitForRoom(wasted + kBytes);
    if (wasted != 0) {
      Header{nullptr, wasted}.WriteTo(ring_.get() + at);
      head_ += wasted;
      at = 0;
    }
    Header{&Run<Work>, kBytes}.WriteTo(ring_.get() + at);
    std::memcpy(ring_.get() + at + sizeof(Header), &work, sizeof work);
    head_ += kBytes;
    if (head_ - lastHandedOver_ >= kHandOverBytes) HandOver();
  }

  // Waits until every work handed over is done, and rethrows what failed in one of them.
  void Finish() {
    if (direct_) return;
    HandOver();
    WaitUntilDone();
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  static constexpr std::size_t kAlignment = 16;

  struct PenWidth {
    std::int16_t width;
    void operator()(C& canvas) const { canvas.SetPenWidth(width); }
  };
  struct PenColour {
    Rgb colour;
    void operator()(C& canvas) const { canvas.SetPenColour(colour); }
  };
  struct Dot {
    float x, y;
    void operator()(C& canvas) const { canvas.PlotPoint(x, y); }
  };

  // Before every work: how to do it (nothing where the ring's end was skipped), and how many bytes
  // the work takes with its header.
  struct alignas(kAlignment) Header {
    void (*run)(C&, const std::byte*);
    std::uint64_t bytes;
    void WriteTo(std::byte* at) const { std::memcpy(at, this, sizeof *this); }
  };

  template <class Work>
  static constexpr std::size_t RecordBytes() {
    return (sizeof(Header) + sizeof(Work) + kAlignment - 1) / kAlignment * kAlignment;
  }
  template <class Work>
  static void Run(C& canvas, const std::byte* bytes) {
    Work work;
    std::memcpy(&work, bytes, sizeof work);
    work(canvas);
  }

  void WaitForRoom(std::size_t bytes) {
    if (head_ + bytes - doneSeen_ <= kRingBytes) return;
    HandOver();
    while (head_ + bytes - (doneSeen_ = done_.load(std::memory_order_acquire)) > kRingBytes) done_.wait(doneSeen_);
  }
  void HandOver() {
    if (lastHandedOver_ == head_) return;
    lastHandedOver_ = head_;
    handedOver_.store(head_);
    if (asleep_.load()) Wake();
  }
  // Wakes the worker from its wait: the counter it waits on changes whatever else does not.
  void Wake() {
    wakes_.fetch_add(1);
    wakes_.notify_one();
  }
  void WaitUntilDone() {
    while ((doneSeen_ = done_.load(std::memory_order_acquire)) != head_) done_.wait(doneSeen_);
  }

  // How far the works handed over reach, once there are some past `done`: it spins a little before
  // it sleeps, as new works follow within microseconds while a crown is drawn. `done` itself once
  // the canvas closes with nothing left.
  std::uint64_t WaitForWorks(std::uint64_t done) {
    for (int spin = 0; spin < kSpinsBeforeSleep; ++spin) {
      const std::uint64_t available = handedOver_.load(std::memory_order_acquire);
      if (available != done) return available;
      Relax();
    }
    for (;;) {
      const std::uint32_t wakes = wakes_.load();
      asleep_.store(true);
      const std::uint64_t available = handedOver_.load();
      if (available != done || closing_.load()) {
        asleep_.store(false);
        return available;
      }
      wakes_.wait(wakes);
      asleep_.store(false);
    }
  }
  static void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  void DoWorks() {
    std::uint64_t done = 0;
    for (;;) {
      const std::uint64_t available = WaitForWorks(done);
      if (available == done) return;  // closing, and nothing left
      while (done != available) {
        const std::size_t at = done % kRingBytes;
        Header header;
        std::memcpy(&header, ring_.get() + at, sizeof header);
        if (header.run != nullptr && !failure_) {
          try {
            header.run(canvas_, ring_.get() + at + sizeof(Header));
          } catch (...) {
            failure_ = std::current_exception();  // read by Finish once done_ says so
          }
        }
        done += header.bytes;
      }
      done_.store(done, std::memory_order_release);
      done_.notify_one();
    }
  }
  C& canvas_;
  std::unique_ptr<std::byte[]> ring_;
  bool direct_ = false;
  // The drawing thread's own counts of bytes, and those it shares with the worker, each on a cache
  // line of its own.
  std::uint64_t head_ = 0, lastHandedOver_ = 0, doneSeen_ = 0;
  alignas(64) std::atomic<std::uint64_t> handedOver_{0};
  alignas(64) std::atomic<std::uint64_t> done_{0};
  alignas(64) std::atomic<std::uint32_t> wakes_{0};
  std::atomic<bool> asleep_{false}, closing_{false};
  std::exception_ptr failure_;
  std::thread worker_;
};

}  // namespace plant
