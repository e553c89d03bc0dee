/*
 * Owns the canvas's two record buffers, held in one allocation, and hands the filled one to the
 * consumer.
 */
#include "canvas/trace_canvas.h"

#include <bit>

namespace plant {

static_assert(std::endian::native == std::endian::little, "trace records are little-endian; add byte swapping here");

TraceCanvas::TraceCanvas(Consumer consumer)
    : consumer_(std::move(consumer)), buffers_(new std::byte[2 * kBufferBytes]), buffer_(buffers_.get()) {}

TraceCanvas::~TraceCanvas() = default;

void TraceCanvas::Flush() {
  if (used_ == 0) return;
  consumer_(std::span<const std::byte>(buffer_, used_));
  // Switches to the other half, so the span just handed over is not overwritten before the next
  // Flush.
  buffer_ = buffer_ == buffers_.get() ? buffers_.get() + kBufferBytes : buffers_.get();
  used_ = 0;
}

}  // namespace plant
