// Where the drawing area goes on a screen. On a screen at least as large as the window's client
// area (800 x 560 CSS pixels) it is shown as the window shows it, a CSS pixel to a logical pixel.
// On a smaller one, a phone's, all of it is shown made smaller to fit, and drawn at the scale
// that fit gives, so that one canvas pixel is still one device pixel and nothing resamples it.
const kTwipsPerPixel = 15;
export const kFewestPixels = [800, 560];  // as the window: room for the button and the stem's foot
const kButton = { left: 10920 / kTwipsPerPixel, top: 7440 / kTwipsPerPixel, right: (10920 + 735) / kTwipsPerPixel,
                  bottom: (7440 + 495) / kTwipsPerPixel };

// Whether a canvas of `device` pixels a side maps onto whole device pixels: its CSS size,
// device / ratio, must be one the browser lays out exactly (a 64th of a CSS pixel), or the browser
// resamples it.
function Exact(device, ratio) {
  const sixtyFourths = device / ratio * 64;
  return Math.abs(sixtyFourths - Math.round(sixtyFourths)) < 1e-6;
}

// The most logical pixels, from `most` down, whose side at `scale` maps exactly; and its device size.
function ExactSide(most, least, scale, ratio) {
  for (let logical = most; logical >= least && logical > most - 256; --logical) {
    const device = Math.round(logical * scale);
    if (Exact(device, ratio)) return logical;
  }
  return most;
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
    return { width: ExactSide(width, kFewestPixels[0], ratio, ratio), height: ExactSide(height, kFewestPixels[1], ratio, ratio),
             fit, scale: ratio };
  }
  // The side that limits the fit gets the area's fewest pixels over an exact device size; the other
  // as many as fit the view. Never a fraction of a pixel past the view: a page larger than its view
  // is zoomed out, and resampled.
  const byWidth = view.width / kFewestPixels[0] <= view.height / kFewestPixels[1];
  const [limiting, other] = byWidth ? [0, 1] : [1, 0];
  const viewSides = [view.width, view.height];
  const device = ExactDevicePixels(viewSides[limiting], ratio);
  const scale = device / kFewestPixels[limiting];
  const sides = [];
  sides[limiting] = kFewestPixels[limiting];
  const most = Math.floor(viewSides[other] * ratio / scale);
  sides[other] = ExactSide(Math.max(most, kFewestPixels[other]), kFewestPixels[other], scale, ratio);
  return { width: sides[0], height: sides[1], fit: scale / ratio, scale };
}

// The most device pixels within `css` CSS pixels whose CSS size the browser lays out exactly: a
// canvas of that many maps each onto one device pixel (see picture_zoom.js).
export function ExactDevicePixels(css, ratio) {
  let device = Math.floor(css * ratio);
  while (device > 1 && !Exact(device, ratio)) --device;
  return device;
}

// The button at its place in the area as shown; at its own size, which a finger needs even where
// the area is made smaller, with its far corner where the area's is.
export function PlaceButton(button, fit) {
  const width = button.offsetWidth, height = button.offsetHeight;
  button.style.left = Math.max(0, kButton.right * fit - width) + "px";
  button.style.top = Math.max(0, kButton.bottom * fit - height) + "px";
}
