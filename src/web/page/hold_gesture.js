// A hold of a finger or a pen on an element: `onHold` after kHoldMilliseconds, unless the touch
// ends or wanders farther than kHoldSlop CSS pixels first (it is then a pan: see zoom_gesture.js),
// or a second finger comes down (a pinch). A finger held still still trembles by a few pixels, and
// a stop must not be lost to that.
const kHoldMilliseconds = 600;
export const kHoldSlop = 12;

export class HoldGesture {
  constructor(element, { onHold, ignore }) {
    const down = new Set();  // the fingers and pens on the element
    let cancel = null;       // ends the hold under way, if one is
    const up = (event) => down.delete(event.pointerId);
    element.addEventListener("pointerup", up);
    element.addEventListener("pointercancel", up);
    element.addEventListener("pointerdown", (event) => {
      if (event.pointerType === "mouse") return;
      down.add(event.pointerId);
      if (cancel) return cancel();  // a second finger: a pinch, not a hold
      if (down.size > 1 || (ignore && ignore.contains(event.target))) return;
      const from = { x: event.clientX, y: event.clientY };
      const timer = setTimeout(() => {
        end();
        onHold();
      }, kHoldMilliseconds);
      const moved = (moving) => {
        if (moving.pointerId === event.pointerId && Math.hypot(moving.clientX - from.x, moving.clientY - from.y) > kHoldSlop) end();
      };
      const lifted = (lifting) => lifting.pointerId === event.pointerId && end();
      const end = () => {
        cancel = null;
        clearTimeout(timer);
        element.removeEventListener("pointermove", moved);
        element.removeEventListener("pointerup", lifted);
        element.removeEventListener("pointercancel", lifted);
      };
      cancel = end;
      element.addEventListener("pointermove", moved);
      element.addEventListener("pointerup", lifted);
      element.addEventListener("pointercancel", lifted);
    });
  }
}
