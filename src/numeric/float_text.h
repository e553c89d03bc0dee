#pragma once

#include <charconv>
#include <concepts>
#include <version>

namespace plant {

// Numbers as text, exactly: the shortest text that reads back as the same value, in the form
// std::to_chars gives (fixed or scientific, whichever is shorter, fixed on a tie), and text read as
// std::from_chars reads it (correctly rounded, "C" locale, no leading '+' or blanks). The standard
// library's own functions where it has them; libc++ 13, which the page is built with, has none for
// floating point, and there the portable versions below stand in.
namespace portable {
std::to_chars_result ShortestText(char* first, char* last, double value);
std::to_chars_result ShortestText(char* first, char* last, float value);
std::from_chars_result ReadNumber(const char* first, const char* last, double& value);
std::from_chars_result ReadNumber(const char* first, const char* last, float& value);
std::to_chars_result WholeNumberText(char* first, char* last, double whole);
}  // namespace portable

template <std::floating_point Number>
std::to_chars_result ShortestText(char* first, char* last, Number value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  return portable::ShortestText(first, last, value);
#endif
}

template <std::floating_point Number>
std::from_chars_result ReadNumber(const char* first, const char* last, Number& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  return portable::ReadNumber(first, last, value);
#endif
}

// A whole number's digits written out in full, as std::to_chars writes it in fixed notation.
inline std::to_chars_result WholeNumberText(char* first, char* last, double whole) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, whole, std::chars_format::fixed);
#else
  return portable::WholeNumberText(first, last, whole);
#endif
}

// Whole numbers, which every standard library reads and writes itself.
template <std::integral Number>
std::to_chars_result ShortestText(char* first, char* last, Number value) {
  return std::to_chars(first, last, value);
}

template <std::integral Number>
std::from_chars_result ReadNumber(const char* first, const char* last, Number& value) {
  return std::from_chars(first, last, value);
}

}  // namespace plant
