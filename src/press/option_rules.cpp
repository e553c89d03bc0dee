/*
 * Reads and checks the values of the command-line options (clock, scale, size, view, seconds), and
 * words the messages for bad usage. Each Parse function returns a Checked value: either the value,
 * or a message that names the option and the form it takes. Shared checks such as IsScale and
 * CanvasSizeProblem serve both the parsers and callers that check values from elsewhere. Text the
 * user wrote is passed through ShownSafely before a message quotes it.
 */
#include "press/option_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "failure/shown_text.h"
#include "numeric/float_text.h"

namespace plant {
namespace {

// Accepts only when ReadNumber reads the whole text without error, so "12x", "" and a range error
// all give nothing.
template <class Number>
std::optional<Number> WholeText(std::string_view text) {
  Number value{};
  const auto [end, error] = ReadNumber(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

constexpr const char* kScaleWords = "--scale takes a number from 0.1 to 64, such as 1, 1.5 or 2.625";

}  // namespace

// The half-open range [0, 86400): one day of seconds, midnight included and the next midnight not.
bool IsClockReading(float seconds) { return seconds >= 0 && seconds < 86400; }  // false for NaN

// A number nearer 0 than the smallest single is that single's 0, as any other is its nearest
// single; the reader calls it out of range.
std::optional<float> SingleUnderflowingToZero(std::string_view text) {
  float single = 0;
  const char* const last = text.data() + text.size();
  // Only a single-precision reading that is out of range is looked at again. If the same text
  // reads as a double below 1 in size, the single underflowed: "-1e-50" gives -0.0f, while "1e50"
  // gives nothing.
  if (ReadNumber(text.data(), last, single).ec != std::errc::result_out_of_range) return std::nullopt;
  const std::optional<double> value = WholeText<double>(text);
  if (!value || !(std::fabs(*value) < 1)) return std::nullopt;  // an overflow, or no number
  return std::copysign(0.0f, static_cast<float>(*value));
}

Checked<float> ParseClock(std::string_view text) {
  // Empty text and a leading '+' are refused before anything is read. An underflow such as "1e-60"
  // falls back to zero, which then passes as midnight.
  std::optional<float> seconds = text.empty() || text.front() == '+' ? std::nullopt : WholeText<float>(text);
  if (!seconds && !text.empty() && text.front() != '+') seconds = SingleUnderflowingToZero(text);
  // The clock keeps single precision, like the readings it stands for: 86399.999 is 86400 there.
  if (!seconds || !IsClockReading(*seconds)) {
    return {std::nullopt, "--clock takes seconds since midnight, at least 0 and below 86400 in single precision (86399.992 at most)"};
  }
  return {seconds, {}};
}

bool IsScale(double scale) { return scale >= kLeastScale && scale <= kMostScale; }

// NaN falls back to scale 1, and anything else is clamped into the allowed range, so an infinite
// ratio gives the largest scale.
double ScaleForRatio(double ratio) { return std::isnan(ratio) ? 1.0 : std::clamp(ratio, kLeastScale, double{kMostScale}); }

Checked<double> ParseScale(std::string_view text) {
  const std::optional<double> scale = text.empty() || text.front() == '+' ? std::nullopt : WholeText<double>(text);
  if (!scale || !IsScale(*scale)) return {std::nullopt, kScaleWords};
  return {scale, {}};
}

std::string ScaleText(double scale) {
  char buffer[32];
  // The string ends at the pointer ShortestText returns inside the 32-byte buffer.
  return std::string(buffer, ShortestText(buffer, buffer + sizeof buffer, scale).ptr);
}

bool HasDevicePixels(long long width, long long height, double scale) {
  return DeviceSide(static_cast<double>(width), scale) >= 1 &&
         DeviceSide(static_cast<double>(height), scale) >= 1;
}

std::string CanvasSizeProblem(long long width, long long height, double scale) {
  // The checks run in this order, so the message names the first problem: the sides, the scale, at
  // least one device pixel, then the device limits and the logical limits.
  if (width < 1 || height < 1) return "--size takes WIDTHxHEIGHT in pixels";
  if (!IsScale(scale)) return kScaleWords;
  if (!HasDevicePixels(width, height, scale)) return "--size times --scale must make at least one pixel a side";
  // In double, exactly enough: the sides are compared with limits far below 2^53.
  const double deviceWidth = DeviceSide(static_cast<double>(width), scale);
  const double deviceHeight = DeviceSide(static_cast<double>(height), scale);
  if (deviceWidth > kMostPixelsASide || deviceHeight > kMostPixelsASide) {
    return "--size times --scale may reach 2147483647 pixels a side";
  }
  // Below scale 1 a side of more logical pixels than that makes no more device pixels, but its
  // logical size is held in an int too.
  if (width > kMostPixelsASide || height > kMostPixelsASide) return "--size may reach 2147483647 pixels a side";
  return {};
}

std::string HeldWholeProblem(const CanvasSize& canvas) {
  const View whole = WholeView(canvas.width, canvas.height, canvas.scale);
  if (whole.width > kMostPixelsASideHeld || whole.height > kMostPixelsASideHeld || whole.width * whole.height > kMostPixelsHeld) {
    return "its frames are held whole: --size times --scale may reach 32767 pixels a side and 268435456 pixels in all";
  }
  return {};
}

Checked<View> ParseView(std::string_view text, double scale) {
  constexpr const char* kWords = "--view takes X,Y,WxH in device pixels: the top-left corner, then the size";
  // second stays npos when there is no first comma, so text with fewer than two commas is refused.
  // For example, "10,20,300x200" splits into 10, 20 and "300x200".
  const std::size_t first = text.find(','), second = first == std::string_view::npos ? first : text.find(',', first + 1);
  if (second == std::string_view::npos) return {std::nullopt, kWords};
  const std::string_view size = text.substr(second + 1);
  const std::size_t cross = size.find('x');
  const std::optional<long long> left = WholeText<long long>(text.substr(0, first));
  const std::optional<long long> top = WholeText<long long>(text.substr(first + 1, second - first - 1));
  const std::optional<long long> width = cross == std::string_view::npos ? std::nullopt : WholeText<long long>(size.substr(0, cross));
  const std::optional<long long> height = cross == std::string_view::npos ? std::nullopt : WholeText<long long>(size.substr(cross + 1));
  // Negative corners pass here; ViewProblem checks them against the picture.
  if (!left || !top || !width || !height || *width < 1 || *height < 1) return {std::nullopt, kWords};
  return {View{scale, *left, *top, *width, *height}, {}};
}

std::string ViewProblem(const View& view, const CanvasSize& canvas) {
  const View whole = WholeView(canvas.width, canvas.height, view.scale);
  // The size is compared with what is left past the corner rather than added to it. For example,
  // at 100 pixels wide, left 90 with width 20 fails because 20 > 10.
  if (view.left < 0 || view.top < 0 || view.left >= whole.width || view.top >= whole.height ||
      view.width > whole.width - view.left || view.height > whole.height - view.top) {
    return "--view " + std::to_string(view.left) + "," + std::to_string(view.top) + "," + std::to_string(view.width) + "x" +
           std::to_string(view.height) + " must lie inside the picture, " + std::to_string(whole.width) + "x" +
           std::to_string(whole.height) + " device pixels at --scale " + ScaleText(view.scale);
  }
  return {};
}

std::string ExtensionOf(std::string_view path) {
  // rfind gives npos when there is no slash, and npos + 1 wraps to 0.
  const std::string_view name = path.substr(path.rfind('/') + 1);  // the whole path when it has no slash
  const std::size_t dot = name.rfind('.');
  // A name with no dot, or whose only dot comes first (".hidden"), has no extension; any other is
  // lowered, so "a/Plant.PNG" gives ".png".
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string extension(name.substr(dot));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool NamesAnotherFormat(std::string_view path, std::string_view own) {
  const std::string extension = ExtensionOf(path);
  return !extension.empty() && extension != own;
}

Checked<CanvasSize> ParseSize(std::string_view text, double scale) {
  const std::size_t cross = text.find('x');
  const std::optional<long long> width = cross == std::string_view::npos ? std::nullopt : WholeText<long long>(text.substr(0, cross));
  const std::optional<long long> height = cross == std::string_view::npos ? std::nullopt : WholeText<long long>(text.substr(cross + 1));
  if (!width || !height) return {std::nullopt, "--size takes WIDTHxHEIGHT in pixels"};
  if (std::string problem = CanvasSizeProblem(*width, *height, scale); !problem.empty()) return {std::nullopt, problem};
  // Reached only after CanvasSizeProblem has refused sides above kMostPixelsASide, which these int
  // casts rely on.
  return {CanvasSize{static_cast<int>(*width), static_cast<int>(*height), scale}, {}};
}

std::string UnknownOptionWords(std::string_view argument) {
  std::string shown(1, '"');
  shown.append(ShownSafely(argument)).push_back('"');
  // A word that starts with '-' is named as an unknown option; anything else is an argument, which
  // neither program takes.
  if (argument.starts_with('-')) return "there is no option " + shown;
  return "takes no argument " + shown + ": everything is said with an option";
}

std::string ArgumentAfterOptionsWords(std::string_view argument) {
  std::string shown(1, '"');
  shown.append(ShownSafely(argument)).push_back('"');
  return "takes no argument " + shown + ": \"--\" ends the options, and everything is said with an option";
}

std::string MissingValueWords(std::string_view option, std::string_view valueName) {
  return std::string(option) + " needs its " + std::string(valueName);
}

std::string RepeatedOptionWords(std::string_view option) {
  return std::string(option) + " is given more than once: give it once";
}

SecondsRead ParseSeconds(std::string_view text, std::string_view option, double least, double most) {
  double seconds = 0;
  const auto [end, error] = ReadNumber(text.data(), text.data() + text.size(), seconds);
  // Refused when the read fails, leaves text unread, or falls outside [least, most]; the negated
  // test refuses NaN too. %g writes the bounds briefly, such as 0.5 and 60.
  if (error != std::errc() || end != text.data() + text.size() || !(seconds >= least && seconds <= most)) {
    char range[64];
    std::snprintf(range, sizeof range, " takes seconds from %g to %g, not \"", least, most);
    return {std::nullopt, std::string(option) + range + ShownSafely(std::string(text)) + "\""};
  }
  return {seconds, {}};
}

}  // namespace plant
