// The picture zoomed in, as geometry. A zoom is the whole picture drawn at a deeper scale (device
// pixels to a logical pixel), of which the screen shows one rectangle: `left` and `top` are its
// corner in that picture's device pixels. The canvas holds the last view the worker drew sharp; a
// CSS transform carries it to where the zoom shows it now, until the worker draws the new view.
// A picture is { logicalWidth, logicalHeight, scale }; a view { scale, left, top, width, height }.

export const kDeepestScale = 64;  // the core's: deeper, a dot's stamp would pass what a canvas holds

// The zoom that shows the whole picture, as it is drawn.
export function WholeZoom(picture) {
  return { scale: picture.scale, left: 0, top: 0 };
}

export function IsWhole(picture, zoom) {
  return zoom.scale <= picture.scale;
}

// A side of `logical` pixels at `scale`, as the core rounds it: halves away from zero.
function DeviceSideAt(logical, scale) {
  return Math.round(logical * scale);
}

// `zoom` kept to what can be shown on `screen`: a scale from the picture's own to the deepest, and
// a corner that leaves no blank beyond the picture's edges where the picture fills the screen.
export function ZoomWithin(picture, zoom, screen) {
  const scale = Math.min(kDeepestScale, Math.max(picture.scale, zoom.scale));
  if (scale <= picture.scale) return WholeZoom(picture);
  const room = (logical, shown) => Math.max(0, DeviceSideAt(logical, scale) - shown);
  const within = (corner, most) => Math.min(most, Math.max(0, Number.isFinite(corner) ? corner : 0));
  return { scale, left: within(zoom.left, room(picture.logicalWidth, screen.width)),
           top: within(zoom.top, room(picture.logicalHeight, screen.height)) };
}

// The zoom after a gesture that began at `from`: its scale times `factor`, and the point of the
// picture that was under `start` (CSS pixels on the screen) now under `now`, as far as the edges
// allow. `screen` is the most device pixels the canvas shows, and `ratio` the device pixels a CSS pixel.
export function ZoomedAbout(picture, from, start, now, factor, screen, ratio) {
  const scale = Math.min(kDeepestScale, Math.max(picture.scale, from.scale * factor));
  const x = (from.left + start.x * ratio) / from.scale, y = (from.top + start.y * ratio) / from.scale;
  return ZoomWithin(picture, { scale, left: x * scale - now.x * ratio, top: y * scale - now.y * ratio }, screen);
}

// The rectangle the worker draws for `zoom`: whole device pixels, no more than the screen shows.
export function ViewOf(picture, zoom, screen) {
  const scale = Math.max(picture.scale, zoom.scale);
  const width = DeviceSideAt(picture.logicalWidth, scale), height = DeviceSideAt(picture.logicalHeight, scale);
  if (IsWhole(picture, zoom)) return { scale, left: 0, top: 0, width, height };
  const shown = { width: Math.min(width, screen.width), height: Math.min(height, screen.height) };
  return { scale: zoom.scale, left: Math.min(Math.round(zoom.left), width - shown.width),
           top: Math.min(Math.round(zoom.top), height - shown.height), ...shown };
}

export function SameView(one, other) {
  return !!one && !!other && ["scale", "left", "top", "width", "height"].every((key) => one[key] === other[key]);
}

// The CSS transform that shows the canvas holding `held` where `zoom` puts it: each canvas pixel,
// a point of the picture, to where that point now lies on the screen. None where the canvas holds
// exactly what the zoom shows, so that its pixels meet the screen's one to one.
export function TransformOf(held, zoom, ratio) {
  const factor = zoom.scale / held.scale;
  const x = (held.left * factor - zoom.left) / ratio, y = (held.top * factor - zoom.top) / ratio;
  if (factor === 1 && x === 0 && y === 0) return "";
  return `translate(${x}px, ${y}px) scale(${factor})`;
}
