#pragma once

#include <bit>
#include <version>

namespace plant {

// A value's bits as another type's: std::bit_cast where the standard library has it, else the
// compiler's own builtin (libc++ 13, which the page is built with, lacks std::bit_cast). Both are
// the same reinterpretation of bits.
#if defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  return std::bit_cast<To>(from);
}
#else
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "a bit cast keeps the size");
  return __builtin_bit_cast(To, from);
}
#endif

}  // namespace plant
