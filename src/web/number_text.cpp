// The page's numbers as text. Its standard library has no std::to_chars or std::from_chars for
// floating point, and numeric/float_text.cpp stands in with the C library's printf and strtod,
// which WebAssembly runs in a software long double: well enough for a scale or a crown count, a
// few in a recipe, but 20 µs for each clock reading, of which a recipe may hold four million.
// Singles go through SingleText and ReadSingle instead; doubles as numeric/float_text.cpp has them,
// compiled here under another name.
#define portable through_printf
#include "numeric/float_text.cpp"
#undef portable

#include "web/single_text.h"

namespace plant::portable {

std::to_chars_result ShortestText(char* first, char* last, double value) {
  return through_printf::ShortestText(first, last, value);
}

std::to_chars_result ShortestText(char* first, char* last, float value) { return SingleText(first, last, value); }

std::from_chars_result ReadNumber(const char* first, const char* last, double& value) {
  return through_printf::ReadNumber(first, last, value);
}

std::from_chars_result ReadNumber(const char* first, const char* last, float& value) {
  if (const std::optional<std::from_chars_result> read = ReadSingle(first, last, value)) return *read;
  return through_printf::ReadNumber(first, last, value);
}

std::to_chars_result WholeNumberText(char* first, char* last, double whole) {
  return through_printf::WholeNumberText(first, last, whole);
}

}  // namespace plant::portable
