// Where the drawing area goes on a screen. On a screen at least as large as the window's client
// area (800 x 560 CSS pixels) it is shown as the window shows it, a CSS pixel to a logical pixel.
// On a smaller one, a phone's, all of it is shown made smaller to fit, and drawn at the scale
// that fit gives, so that one canvas pixel is still one device pixel and nothing resamples it.
const kTwipsPerPixel = 15;
export const kFewestPixels = [800, 560];  // as the window: room for the button and the stem's foot
const kStemFoot = { x: 3800 / kTwipsPerPixel, y: 8000 / kTwipsPerPixel };
const kButton = { left: 10920 / kTwipsPerPixel, top: 7440 / kTwipsPerPixel, right: (10920 + 735) / kTwipsPerPixel,
                  bottom: (7440 + 495) / kTwipsPerPixel };

// Whether a canvas of `device` pixels a side is shown on exactly as many device pixels: its CSS
// size, device / ratio, must be a whole CSS pixel. Chromium maps some fractions one to one too, but
// which depends on the ratio (at 2 no half pixel is, and 1023.5 CSS pixels are resampled); a whole
// CSS pixel is mapped one to one at every ratio. A ratio a browser zoom gives is a float's
// (1.100000023841858), so a whole pixel is one to within that float's precision.
function Exact(device, ratio) {
  const css = device / ratio;
  return Math.abs(css - Math.round(css)) <= css * 1e-7;
}

// The CSS size to show a canvas side of `device` pixels at: the whole CSS pixel it maps onto,
// written as such, so that a float's ratio never writes 999.99997833px for 1000.
export function CssSide(device, ratio) {
  return Exact(device, ratio) ? Math.round(device / ratio) : device / ratio;
}

// A ratio with no whole CSS pixel near (an odd browser zoom on an odd screen) gives up no more
// than this to find one: the canvas is then resampled a little rather than shrunk.
const kMostCssGivenUp = 24;
// How far short of the view the side that does not limit the fit may stop, for a larger scale.
const kMostCssShort = 16;

// The most device pixels, `device` or fewer, that map exactly; `device` itself where none within
// kMostCssGivenUp CSS pixels does.
function ExactAtMost(device, ratio) {
  for (let fewer = device; fewer >= 1 && fewer > device - kMostCssGivenUp * ratio; --fewer) {
    if (Exact(fewer, ratio)) return fewer;
  }
  return device;
}

// The most logical pixels, from `most` down to `least`, whose side at `scale` maps exactly; null
// where none does.
function ExactSide(most, least, scale, ratio) {
  for (let logical = most; logical >= least && logical > most - 256; --logical) {
    if (Exact(Math.round(logical * scale), ratio)) return logical;
  }
  return null;
}

// The canvas for this screen: its logical size, the factor it is shown at, and its scale (device
// pixels to a logical pixel), which need not be a whole number. Every side maps exactly.
export function AreaFor(view, screen, ratio) {
  const fit = Math.min(1, view.width / kFewestPixels[0], view.height / kFewestPixels[1]);
  if (fit === 1) {
    // The canvas covers the largest client area the screen allows, so that enlarging the window
    // later shows what was drawn there.
    const width = Math.max(kFewestPixels[0], screen.width, view.width);
    const height = Math.max(kFewestPixels[1], screen.height, view.height);
    return { width: ExactSide(width, kFewestPixels[0], ratio, ratio) ?? width,
             height: ExactSide(height, kFewestPixels[1], ratio, ratio) ?? height, fit, scale: ratio };
  }
  // Both sides over exact device sizes, each as many logical pixels as fit the view, the side that
  // limits the fit at least the area's fewest. Whether the other side has an exact size near the
  // view depends on the scale (at a ratio of 3 and a scale of 2.9925 none from 867 to 1116 logical
  // pixels has), so the scales tried are those of the limiting side a few CSS pixels shorter or a
  // few logical pixels longer, largest first: the first whose other side comes within kMostCssShort
  // CSS pixels of the view, else the one that comes nearest. Never a fraction of a pixel past the
  // view: a page larger than its view is zoomed out, and resampled.
  const byWidth = view.width / kFewestPixels[0] <= view.height / kFewestPixels[1];
  const [limiting, other] = byWidth ? [0, 1] : [1, 0];
  const viewSides = [view.width, view.height];
  const scales = [];
  const first = ExactDevicePixels(viewSides[limiting], ratio);
  for (let device = first; device > 0 && device >= first - kMostCssGivenUp * ratio && Exact(device, ratio);) {
    for (let logical = kFewestPixels[limiting]; logical <= kFewestPixels[limiting] + kMostCssGivenUp; ++logical) {
      scales.push({ device, logical, scale: device / logical });
    }
    device = ExactAtMost(device - 1, ratio);
  }
  scales.sort((one, another) => another.scale - one.scale);
  let best = null;
  for (const { logical, scale } of scales) {
    const most = Math.max(Math.floor(viewSides[other] * ratio / scale), kFewestPixels[other]);
    const exact = ExactSide(most, kFewestPixels[other], scale, ratio);
    if (exact === null) continue;
    const sides = [];
    sides[limiting] = logical;
    sides[other] = exact;
    const area = { width: sides[0], height: sides[1], fit: scale / ratio, scale };
    const short = viewSides[other] - Math.round(exact * scale) / ratio;
    if (short <= kMostCssShort) return area;
    if (!best || short < best.short) best = { area, short };
  }
  if (best) return best.area;
  // No pair maps exactly (a ratio with no whole CSS pixel near): the most that fits, resampled.
  const scale = first / kFewestPixels[limiting];
  const sides = [];
  sides[limiting] = kFewestPixels[limiting];
  sides[other] = Math.max(Math.floor(viewSides[other] * ratio / scale), kFewestPixels[other]);
  return { width: sides[0], height: sides[1], fit: scale / ratio, scale };
}

// The scale to draw a picture of `width` x `height` logical pixels at on this screen: `scale`, or
// the largest less at which both its sides map exactly. A picture of another size than the area's,
// one drawn before the screen turned or opened from another screen, is more often than not
// resampled at the area's own scale (800 x 1731 at 2.0893 is 1205.67 CSS pixels high at a ratio of
// 3). Each width a whole CSS pixel shorter holds a range of scales; within it, the heights that map
// exactly, the largest first, and the middle of the scales that give both.
export function ScaleFor(width, height, scale, ratio) {
  if (Exact(Math.round(width * scale), ratio) && Exact(Math.round(height * scale), ratio)) return scale;
  let device = ExactAtMost(Math.round(width * scale), ratio);
  for (let tries = 0; tries < 64 && device > 0 && Exact(device, ratio); ++tries, device = ExactAtMost(device - 1, ratio)) {
    const lowest = (device - 0.5) / width, highest = Math.min((device + 0.5) / width, scale);
    for (let other = Math.round(height * highest); other >= Math.round(height * lowest); --other) {
      if (!Exact(other, ratio)) continue;
      const low = Math.max(lowest, (other - 0.5) / height), high = Math.min(highest, (other + 0.5) / height);
      const each = (low + high) / 2;
      if (low < high && Math.round(width * each) === device && Math.round(height * each) === other) return each;
    }
  }
  return scale;
}

// The most device pixels within `css` CSS pixels that map exactly: a canvas of that many is shown
// on as many of the screen's (see picture_zoom.js).
export function ExactDevicePixels(css, ratio) {
  // A product that is a whole number may come out a hair under it in floating point.
  return Math.max(1, ExactAtMost(Math.floor(css * ratio + 1e-9), ratio));
}

// The button at its place in the area as shown; at its own size, which a finger needs even where
// the area is made smaller, with its far corner where the area's is.
export function PlaceButton(button, fit) {
  const width = button.offsetWidth, height = button.offsetHeight;
  button.style.left = Math.max(0, kButton.right * fit - width) + "px";
  button.style.top = Math.max(0, kButton.bottom * fit - height) + "px";
}

// The status line at the foot of the page, unless it would cover the button or the stem's foot
// there (a phone on its side has no room below them): then at the top. It takes no taps either
// way, so that a tap meant for what is under it is never lost.
export function PlaceStatus(status, button, fit) {
  status.style.top = "";
  status.style.bottom = "";
  if (status.hidden) return;
  const line = status.getBoundingClientRect(), start = button.getBoundingClientRect();
  const foot = { left: kStemFoot.x * fit - 24, right: kStemFoot.x * fit + 24, top: kStemFoot.y * fit - 48,
                 bottom: kStemFoot.y * fit + 8 };
  const covers = (box) => line.left < box.right && box.left < line.right && line.top < box.bottom && box.top < line.bottom;
  if (covers(start) || covers(foot)) {
    status.style.top = "8px";
    status.style.bottom = "auto";
  }
}
