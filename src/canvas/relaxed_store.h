#pragma once

#include <atomic>
#include <version>

namespace plant {

// Stores a value that other threads may store to at the same time, without ordering: through
// std::atomic_ref where the standard library has it, else through the compiler's atomic builtin
// (libc++ 13, which the page is built with, lacks std::atomic_ref). Both are the same plain store.
template <class T>
inline void StoreRelaxed(T& target, T value) {
#if defined(__cpp_lib_atomic_ref)
  std::atomic_ref<T>(target).store(value, std::memory_order_relaxed);
#else
  __atomic_store_n(&target, value, __ATOMIC_RELAXED);
#endif
}

}  // namespace plant
