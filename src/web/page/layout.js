// Where the drawing area goes on a screen. On a screen at least as large as the window's client
// area (800 x 560 CSS pixels) it is shown as the window shows it, a CSS pixel to a logical pixel.
// On a smaller one, a phone's, all of it is shown made smaller to fit, and drawn at the scale
// that fit gives, so that one canvas pixel is still one device pixel and nothing resamples it.
const kTwipsPerPixel = 15;
export const kFewestPixels = [800, 560];  // as the window: room for the button and the stem's foot
const kButton = { left: 10920 / kTwipsPerPixel, top: 7440 / kTwipsPerPixel, right: (10920 + 735) / kTwipsPerPixel,
                  bottom: (7440 + 495) / kTwipsPerPixel };

// The canvas for this screen: its logical size, the factor it is shown at, and its scale (device
// pixels to a logical pixel), which need not be a whole number.
export function AreaFor(view, screen, devicePixelRatio) {
  const fit = Math.min(1, view.width / kFewestPixels[0], view.height / kFewestPixels[1]);
  // Where the area fits, the canvas covers the largest client area the screen allows, so that
  // enlarging the window later shows what was drawn there; where it does not, the view.
  const width = Math.ceil(Math.max(kFewestPixels[0], fit < 1 ? view.width / fit : Math.max(screen.width, view.width)));
  const height = Math.ceil(Math.max(kFewestPixels[1], fit < 1 ? view.height / fit : Math.max(screen.height, view.height)));
  return { width, height, fit, scale: devicePixelRatio * fit };
}

// The canvas's size on the page: its device pixels at the screen's ratio, so that the browser
// maps each onto one device pixel.
export function PlaceCanvas(canvas, deviceWidth, deviceHeight, devicePixelRatio) {
  canvas.style.width = deviceWidth / devicePixelRatio + "px";
  canvas.style.height = deviceHeight / devicePixelRatio + "px";
}

// The button at its place in the area as shown; at its own size, which a finger needs even where
// the area is made smaller, with its far corner where the area's is.
export function PlaceButton(button, fit) {
  const width = button.offsetWidth, height = button.offsetHeight;
  button.style.left = Math.max(0, kButton.right * fit - width) + "px";
  button.style.top = Math.max(0, kButton.bottom * fit - height) + "px";
}
