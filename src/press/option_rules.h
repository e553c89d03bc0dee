#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "canvas/raster_canvas.h"
#include "canvas/view.h"

namespace plant {

// What a clock, a canvas size and a scale must be, wherever they come from: either program's
// command line or a picture's recipe. Each check gives the value, or the words of the refusal.

// A picture may have up to 2^31 - 1 device pixels a side, as a PNG may: what does not fit in memory
// is drawn a band at a time. What must be held whole (an animation's frames) keeps to 32767 a side and
// 2^28 pixels (256 MiB, a byte a pixel).
inline constexpr long long kMostPixelsASide = RasterCanvas::kMostPixelsASide;
inline constexpr long long kMostPixelsASideHeld = 32767;
inline constexpr long long kMostPixelsHeld = RasterCanvas::kMostPixelsHeld;
// Device pixels to a logical pixel: from a phone fitting the 800x560 drawing area into 80 pixels
// across to 64 times sharper (a blossom's petals on a screen), any number between, not only whole
// ones.
inline constexpr double kLeastScale = RasterCanvas::kLeastScale;
inline constexpr int kMostScale = 64;
static_assert(kMostScale == RasterCanvas::kMostScale);

template <class T>
struct Checked {
  std::optional<T> value;
  std::string refusal;  // set when value is not
};

struct CanvasSize {
  int width = 1024;  // logical pixels of 15 twips
  int height = 768;
  double scale = 1;  // device pixels to a logical pixel
};

// Seconds since midnight, from 0 up to (not including) 86400, read as a single.
Checked<float> ParseClock(std::string_view text);
bool IsClockReading(float seconds);

// A length of time an option gives, in seconds from `least` to `most` (a decimal number); or the
// refusal, naming `option`. The renderer's --duration and the window's --pace read alike.
struct SecondsRead {
  std::optional<double> seconds;
  std::string refusal;
};
SecondsRead ParseSeconds(std::string_view text, std::string_view option, double least, double most);
// A press shown growing at a pace a person can follow (the window's --pace, the page's ?pace=):
// from a tenth of a second to ten minutes.
inline constexpr double kFewestPaceSeconds = 0.1;
inline constexpr double kMostPaceSeconds = 600;

// "WIDTHxHEIGHT" in logical pixels, each at least 1.
Checked<CanvasSize> ParseSize(std::string_view text, double scale);
// The scale a screen of this device pixel ratio is drawn at: the ratio itself, brought into the
// canvas's range (a page zoomed far in, a screen of no ratio); 1 for NaN.
double ScaleForRatio(double ratio);

// A number from kLeastScale to kMostScale, read as std::from_chars reads it: "1.5", "2.625", "2".
Checked<double> ParseScale(std::string_view text);
bool IsScale(double scale);  // false for NaN
// The shortest text that reads back as the scale: "2" for a whole one, "1.5", "2.625".
std::string ScaleText(double scale);
// Whether a picture of this size and scale can be drawn: empty if it can, the refusal if not. The
// limits hold for its device pixels, DeviceSide of each side.
std::string CanvasSizeProblem(long long width, long long height, double scale);
// Whether it can be held in memory whole, as an animation's frames are: empty if it can.
std::string HeldWholeProblem(const CanvasSize& canvas);
// "X,Y,WxH": a rectangle of device pixels, its top-left corner (X, Y) from the picture's, at a
// scale given apart; or the refusal. Whether it lies inside a picture is ViewProblem's to say.
Checked<View> ParseView(std::string_view text, double scale);
// Whether `view` lies inside the picture of `canvas` at the view's scale.
std::string ViewProblem(const View& view, const CanvasSize& canvas);
// Whether the sides are at least one device pixel each at this scale.
bool HasDevicePixels(long long width, long long height, double scale);

// An output is written in the one format its name's extension says, and refused under a name whose
// extension says another ("x.jpg" for a PNG), in either program. The extension is what follows the
// last dot of the name's last part, lower-cased, with its dot (".png"); a name without one ("-", a
// device, ".hidden") has none and says no format.
std::string ExtensionOf(std::string_view path);
bool NamesAnotherFormat(std::string_view path, std::string_view own);  // own: ".png", ".gif"

// The words of the usage errors both programs meet, so that both say them alike. Whatever they
// quote of the command line is shown safely.
std::string UnknownOptionWords(std::string_view argument);  // also an argument where none is taken
std::string ArgumentAfterOptionsWords(std::string_view argument);  // an argument after "--"
std::string MissingValueWords(std::string_view option, std::string_view valueName);
std::string RepeatedOptionWords(std::string_view option);

}  // namespace plant
