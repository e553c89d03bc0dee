#include "press/option_rules.h"

#include <charconv>
#include <cmath>

#include "failure/shown_text.h"
#include "numeric/float_text.h"

namespace plant {
namespace {

template <class Number>
std::optional<Number> WholeText(std::string_view text) {
  Number value{};
  const auto [end, error] = ReadNumber(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool IsClockReading(float seconds) { return seconds >= 0 && seconds < 86400; }  // false for NaN

Checked<float> ParseClock(std::string_view text) {
  const std::optional<float> seconds = text.empty() || text.front() == '+' ? std::nullopt : WholeText<float>(text);
  // The clock keeps single precision, like the readings it stands for: 86399.999 is 86400 there.
  if (!seconds || !IsClockReading(*seconds)) {
    return {std::nullopt, "--clock takes seconds since midnight, at least 0 and below 86400 in single precision (86399.992 at most)"};
  }
  return {seconds, {}};
}

Checked<int> ParseScale(std::string_view text) {
  const std::optional<int> scale = WholeText<int>(text);
  if (!scale || *scale < 1 || *scale > kMostScale) return {std::nullopt, "--scale takes a whole number from 1 to 8"};
  return {scale, {}};
}

std::string CanvasSizeProblem(long long width, long long height, long long scale) {
  if (width < 1 || height < 1) return "--size takes WIDTHxHEIGHT in pixels";
  if (scale < 1 || scale > kMostScale) return "--scale takes a whole number from 1 to 8";
  if (width > kMostPixelsASide / scale || height > kMostPixelsASide / scale ||
      width * scale * height * scale > kMostPixels) {
    return "--size times --scale may reach 32767 pixels a side and 268435456 pixels in all";
  }
  return {};
}

Checked<CanvasSize> ParseSize(std::string_view text, int scale) {
  const std::size_t cross = text.find('x');
  const std::optional<long long> width = cross == std::string_view::npos ? std::nullopt : WholeText<long long>(text.substr(0, cross));
  const std::optional<long long> height = cross == std::string_view::npos ? std::nullopt : WholeText<long long>(text.substr(cross + 1));
  if (!width || !height) return {std::nullopt, "--size takes WIDTHxHEIGHT in pixels"};
  if (std::string problem = CanvasSizeProblem(*width, *height, scale); !problem.empty()) return {std::nullopt, problem};
  return {CanvasSize{static_cast<int>(*width), static_cast<int>(*height), scale}, {}};
}

std::string UnknownOptionWords(std::string_view argument) {
  std::string shown(1, '"');
  shown.append(ShownSafely(argument)).push_back('"');
  if (argument.starts_with('-')) return "there is no option " + shown;
  return "takes no argument " + shown + ": everything is said with an option";
}

std::string MissingValueWords(std::string_view option, std::string_view valueName) {
  return std::string(option) + " needs its " + std::string(valueName);
}

std::string RepeatedOptionWords(std::string_view option) {
  return std::string(option) + " is given more than once: give it once";
}

}  // namespace plant
