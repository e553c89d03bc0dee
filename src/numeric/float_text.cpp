#include "numeric/float_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace plant::portable {
namespace {

double Parsed(const std::string& text, double) { return std::strtod(text.c_str(), nullptr); }
float Parsed(const std::string& text, float) { return std::strtof(text.c_str(), nullptr); }

// A decimal as significant digits and the power of ten of the first one: 1.25e3 is {"125", 3}.
struct Decimal {
  std::string digits;
  int exponent = 0;
  std::string Text() const { return digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent); }
};

// The value correctly rounded to `precision` significant digits (the C library's printf is exact).
Decimal Rounded(double magnitude, int precision) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", precision - 1, magnitude);
  Decimal decimal;
  const char* e = std::strchr(text, 'e');
  for (const char* c = text; c < e; ++c) {
    if (*c != '.') decimal.digits += *c;
  }
  decimal.exponent = std::atoi(e + 1);
  return decimal;
}

// The decimal one unit of its last digit up or down, as many digits long or one more or less.
Decimal Neighbour(Decimal decimal, int step) {
  std::string& d = decimal.digits;
  int i = static_cast<int>(d.size()) - 1;
  if (step > 0) {
    for (; i >= 0 && d[i] == '9'; --i) d[i] = '0';
    if (i < 0) return {std::string(1, '1').append(d.size(), '0'), decimal.exponent + 1};
    ++d[i];
  } else {
    for (; i >= 0 && d[i] == '0'; --i) d[i] = '9';
    --d[i];
    if (d[0] == '0') return {d.size() > 1 ? d.substr(1) : "0", decimal.exponent - 1};
  }
  return decimal;
}

// The fewest significant digits that read back as the value: at each length the correctly rounded
// decimal is the nearest; where it misses (the gap below a power of two is half the gap above), its
// neighbour across the value may still hit.
template <class Number>
Decimal ShortestDigits(Number magnitude) {
  for (int precision = 1;; ++precision) {
    const Decimal nearest = Rounded(magnitude, precision);
    const Number back = Parsed(nearest.Text(), Number{});
    Decimal found = nearest;
    if (back != magnitude) {
      found = Neighbour(nearest, back < magnitude ? +1 : -1);
      if (Parsed(found.Text(), Number{}) != magnitude) continue;
    }
    while (found.digits.size() > 1 && found.digits.back() == '0') found.digits.pop_back();
    return found;
  }
}

// Fixed or scientific notation, whichever is shorter; fixed on a tie. A whole number in fixed
// notation is written exactly, as the standard library does: beyond 2^53 (2^24 for a single) its
// shortest digits padded with zeros would name another number.
std::string Notation(const Decimal& decimal, double magnitude) {
  const std::string& d = decimal.digits;
  const int e = decimal.exponent;
  const int n = static_cast<int>(d.size());
  std::string fixed = d;
  if (e < 0) {
    fixed.insert(0, std::string("0.").append(-e - 1, '0'));
  } else if (n <= e + 1) {
    fixed.append(e + 1 - n, '0');
  } else {
    fixed.insert(e + 1, 1, '.');
  }
  std::string scientific(1, d[0]);
  if (n > 1) scientific.append(1, '.').append(d, 1);
  scientific.append(e < 0 ? "e-" : "e+");
  const int shown = e < 0 ? -e : e;
  if (shown < 10) scientific.append(1, '0');
  scientific.append(std::to_string(shown));
  if (fixed.size() > scientific.size()) return scientific;
  if (n <= e + 1) {
    char exact[400];
    std::snprintf(exact, sizeof exact, "%.0f", magnitude);
    return exact;
  }
  return fixed;
}

template <class Number>
std::to_chars_result Shortest(char* first, char* last, Number value) {
  std::string text = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) {
    text += "nan";
  } else if (std::isinf(value)) {
    text += "inf";
  } else if (value == 0) {
    text += "0";
  } else {
    text += Notation(ShortestDigits(std::fabs(value)), std::fabs(value));
  }
  if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithWord(const char* at, const char* last, const char* word) {
  const std::size_t length = std::strlen(word);
  if (static_cast<std::size_t>(last - at) < length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if ((at[i] | 0x20) != word[i]) return false;
  }
  return true;
}

// How long the number at the start of the text is, as from_chars reads it; 0 if there is none.
// `significant` tells whether any mantissa digit is other than 0.
std::size_t NumberLength(const char* first, const char* last, bool& significant) {
  const char* at = first;
  if (at < last && *at == '-') ++at;
  for (const char* word : {"infinity", "inf", "nan"}) {
    if (!StartsWithWord(at, last, word)) continue;
    at += std::strlen(word);
    if (word[0] == 'n' && at < last && *at == '(') {  // nan(letters, digits and underscores)
      const char* close = at + 1;
      while (close < last && (IsDigit(*close) || ((*close | 0x20) >= 'a' && (*close | 0x20) <= 'z') || *close == '_')) ++close;
      if (close < last && *close == ')') at = close + 1;
    }
    significant = true;
    return static_cast<std::size_t>(at - first);
  }
  std::size_t digits = 0;
  for (; at < last && IsDigit(*at); ++at, ++digits) significant |= *at != '0';
  if (at < last && *at == '.') {
    for (++at; at < last && IsDigit(*at); ++at, ++digits) significant |= *at != '0';
  }
  if (digits == 0) return 0;
  if (at < last && (*at == 'e' || *at == 'E')) {
    const char* exponent = at + 1;
    if (exponent < last && (*exponent == '+' || *exponent == '-')) ++exponent;
    if (exponent < last && IsDigit(*exponent)) {
      while (exponent < last && IsDigit(*exponent)) ++exponent;
      at = exponent;
    }
  }
  return static_cast<std::size_t>(at - first);
}

template <class Number>
std::from_chars_result Read(const char* first, const char* last, Number& value) {
  bool significant = false;
  const std::size_t length = NumberLength(first, last, significant);
  if (length == 0) return {first, std::errc::invalid_argument};
  const std::string text(first, length);
  errno = 0;
  const Number read = Parsed(text, Number{});
  const bool infinite = std::isinf(read) && text.find_first_of("iI") == std::string::npos;
  if (infinite || (read == 0 && significant && errno == ERANGE)) return {first + length, std::errc::result_out_of_range};
  value = read;
  return {first + length, std::errc{}};
}

}  // namespace

std::to_chars_result ShortestText(char* first, char* last, double value) { return Shortest(first, last, value); }
std::to_chars_result ShortestText(char* first, char* last, float value) { return Shortest(first, last, value); }
std::from_chars_result ReadNumber(const char* first, const char* last, double& value) { return Read(first, last, value); }
std::from_chars_result ReadNumber(const char* first, const char* last, float& value) { return Read(first, last, value); }

std::to_chars_result WholeNumberText(char* first, char* last, double whole) {
  char text[400];  // the largest double has 309 digits
  const int length = std::snprintf(text, sizeof text, "%.0f", whole);  // exact, as the C library prints
  if (length > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return {first + length, std::errc{}};
}

}  // namespace plant::portable
