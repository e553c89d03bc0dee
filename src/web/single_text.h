#pragma once

#include <charconv>
#include <optional>

namespace plant {

// Single floats (clock readings) to text and back, exactly as std::to_chars and std::from_chars
// do, by integer arithmetic alone. The page's standard library has neither, and the C library's
// printf and strtof work in a long double that WebAssembly computes in software: 20 µs a reading,
// where a recipe may hold four million.

// The shortest text that reads back as `value`, fixed or scientific, whichever is shorter.
std::to_chars_result SingleText(char* first, char* last, float value);

// The number at the start of the text, as std::from_chars reads it; nullopt for what only the C
// library reads here: "inf" or "nan", or more than 19 digits that end near a halfway point.
std::optional<std::from_chars_result> ReadSingle(const char* first, const char* last, float& value);

}  // namespace plant
