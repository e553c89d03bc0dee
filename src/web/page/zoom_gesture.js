// Hands on the picture as zoom gestures. Two fingers pinch: the picture scales by how far apart
// they are against how far they began, about their midpoint, which they also carry. One finger,
// a pen or the mouse's button pans once it has moved farther than a held finger may tremble
// (kHoldSlop): that move is a pan and not a hold. Two taps close together are a double tap. Ctrl
// with the wheel zooms about the pointer, as a touchpad's pinch does, which arrives as such wheels
// (in Safari, as gesture events); the wheel alone pans. Points are CSS pixels on the screen.
//
// `begin()` starts a gesture from the zoom as it is; `move(start, now, factor)` says where the point
// under `start` is now and how much larger; `end()` comes when the hands leave, or the wheel rests.
import { kHoldSlop } from "./hold_gesture.js";

const kDoubleTapMilliseconds = 300;  // a tap's touch at most, and from one tap's lift to the next touch
const kDoubleTapReach = 40;          // CSS pixels between the two taps, at most
const kWheelRestMilliseconds = 200;  // a wheel or a touchpad's pinch ends when it rests this long
const kWheelDoubling = 200;          // wheel pixels that double the scale (a mouse's notch is 100)
const kLinePixels = 16;              // a wheel that counts lines, in pixels

export class ZoomGesture {
  constructor(element, { allowed, begin, move, end, doubleTap, ignore }) {
    Object.assign(this, { element, allowed, begin, move, end, doubleTap, ignore });
    this.pointers = new Map();  // id -> { x, y } as it is now
    this.gesture = null;        // { kind: "pinch" | "pan" | "touchpad", start, distance } or null before a gesture
    this.tap = null;            // the last tap: { x, y, at }
    this.wheelTimer = 0;
    element.addEventListener("pointerdown", (event) => this.Down(event));
    element.addEventListener("pointermove", (event) => this.Moved(event));
    element.addEventListener("pointerup", (event) => this.Up(event, true));
    element.addEventListener("pointercancel", (event) => this.Up(event, false));
    element.addEventListener("wheel", (event) => this.Wheel(event), { passive: false });
    // Safari's own pinch: kept off the page, and on a Mac's touchpad (no finger on the screen) a zoom
    // about the pointer by the scale it reports.
    element.addEventListener("gesturestart", (event) => this.Gesture(event, "start"));
    element.addEventListener("gesturechange", (event) => this.Gesture(event, "change"));
    element.addEventListener("gestureend", (event) => this.Gesture(event, "end"));
  }

  Gesture(event, phase) {
    event.preventDefault();
    if (this.pointers.size > 0) return;  // fingers on the screen: the pinch is theirs
    if (phase === "start") {
      if (!this.allowed()) return;
      this.begin();
      this.gesture = { kind: "touchpad", start: { x: event.clientX, y: event.clientY } };
    } else if (this.gesture?.kind === "touchpad") {
      this.move(this.gesture.start, this.gesture.start, event.scale || 1);
      if (phase === "end") {
        this.gesture = null;
        this.end();
      }
    }
  }

  Down(event) {
    if ((event.pointerType === "mouse" && event.button !== 0) || (this.ignore && this.ignore.contains(event.target))) return;
    this.pointers.set(event.pointerId, { x: event.clientX, y: event.clientY, from: { x: event.clientX, y: event.clientY },
                                         at: event.timeStamp });
    try {
      this.element.setPointerCapture(event.pointerId);  // its lift comes here wherever it goes
    } catch {  // a pointer already gone
    }
    if (this.pointers.size === 2 && this.allowed()) this.Begin("pinch");
  }

  Moved(event) {
    const pointer = this.pointers.get(event.pointerId);
    if (!pointer) return;
    pointer.x = event.clientX;
    pointer.y = event.clientY;
    if (!this.gesture && this.pointers.size === 1 && Math.hypot(pointer.x - pointer.from.x, pointer.y - pointer.from.y) > kHoldSlop &&
        this.allowed()) {
      this.Begin("pan", pointer.from);
    }
    if (this.gesture) this.Follow();
  }

  Up(event, lifted) {
    const pointer = this.pointers.get(event.pointerId);
    if (!pointer) return;
    this.pointers.delete(event.pointerId);
    const tapped = lifted && !this.gesture && this.pointers.size === 0 && event.timeStamp - pointer.at <= kDoubleTapMilliseconds &&
                   Math.hypot(pointer.x - pointer.from.x, pointer.y - pointer.from.y) <= kHoldSlop;
    if (this.gesture) {
      // A pinch whose one finger stays goes on as a pan from where that finger is; one of three
      // fingers lifted, as a pinch of the two that stay.
      if (this.pointers.size === 1) return this.Begin("pan");
      if (this.pointers.size >= 2) return this.Begin("pinch");
      if (this.pointers.size === 0) {
        this.gesture = null;
        this.end();
      }
      return;
    }
    if (tapped) this.Tapped(pointer, event.timeStamp);
  }

  Tapped(pointer, at) {
    const last = this.tap;
    this.tap = { x: pointer.x, y: pointer.y, at };
    if (!last || pointer.at - last.at > kDoubleTapMilliseconds || Math.hypot(pointer.x - last.x, pointer.y - last.y) > kDoubleTapReach) return;
    this.tap = null;
    if (this.allowed()) this.doubleTap({ x: pointer.x, y: pointer.y });
  }

  // A gesture from the hands as they are now: the pinch's midpoint and spread, or the one
  // pointer's place (`from`: where a pan began, so that the picture keeps under the finger).
  Begin(kind, from) {
    const [one, other] = this.pointers.values();
    this.begin();
    this.tap = null;
    if (kind === "pinch") {
      this.gesture = { kind, start: Midpoint(one, other), distance: Math.max(1, Distance(one, other)) };
    } else {
      this.gesture = { kind, start: from || { x: one.x, y: one.y } };
    }
  }

  Follow() {
    const [one, other] = this.pointers.values();
    if (this.gesture.kind === "pinch" && other) {
      this.move(this.gesture.start, Midpoint(one, other), Math.max(1, Distance(one, other)) / this.gesture.distance);
    } else if (this.gesture.kind === "pan") {
      this.move(this.gesture.start, { x: one.x, y: one.y }, 1);
    }
  }

  // Ctrl with the wheel, or a touchpad's pinch: a step of zoom about the pointer; the wheel alone
  // pans. Either way the browser's own zoom and scrolling are kept off the page.
  Wheel(event) {
    event.preventDefault();
    if (this.gesture || !this.allowed()) return;
    const unit = event.deltaMode === WheelEvent.DOM_DELTA_LINE ? kLinePixels : event.deltaMode === WheelEvent.DOM_DELTA_PAGE ? 400 : 1;
    const at = { x: event.clientX, y: event.clientY };
    this.begin();
    if (event.ctrlKey) this.move(at, at, 2 ** (-event.deltaY * unit / kWheelDoubling));
    else this.move(at, { x: at.x - event.deltaX * unit, y: at.y - event.deltaY * unit }, 1);
    clearTimeout(this.wheelTimer);
    this.wheelTimer = setTimeout(() => this.end(), kWheelRestMilliseconds);
  }
}

function Midpoint(one, other) {
  return { x: (one.x + other.x) / 2, y: (one.y + other.y) / 2 };
}

function Distance(one, other) {
  return Math.hypot(one.x - other.x, one.y - other.y);
}
