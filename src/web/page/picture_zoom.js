// The picture zoomed in. During a gesture the page only moves and scales the last sharp frame with a
// CSS transform, once a screen frame; when the gesture ends the worker draws the view the screen
// shows, sharp, from the picture's recipe, at no more pixels than the screen has, and paints it
// into the canvas itself. One view is asked for at a time: a gesture that ends while one is being
// drawn asks for its own once that one is done, and the views wanted meanwhile give way to it.
// Where the picture cannot be drawn again (its recipe is lost), zooming only magnifies what is
// drawn, and the page says why once.
import { CssSide, ExactDevicePixels } from "./layout.js";
import { IsWhole, SameView, TransformOf, ViewOf, WholeZoom, ZoomWithin, ZoomedAbout } from "./zoom_view.js";

const kDoubleTapFactor = 2.5;  // how much deeper a double tap on the whole picture goes
const kKeyFactor = 1.5;        // and a press of + or -

export class PictureZoom {
  // `canvas()`: the canvas shown; `ask(request)`: a request to the worker; `say(words)`: words
  // that do not wait for an answer; `tell(type, detail)`: what a test may read; `wholeButton`:
  // shown while zoomed, it returns to the whole picture.
  constructor({ canvas, ask, say, tell, wholeButton }) {
    Object.assign(this, { canvas, ask, say, tell, wholeButton });
    this.picture = null;     // { logicalWidth, logicalHeight, scale } of the picture settled
    this.zoom = null;        // { scale, left, top }, or null for the whole picture
    this.held = null;        // the view the canvas holds, or null for the whole picture (a drawing's frame)
    this.from = null;        // the zoom a gesture began at
    this.asking = false;     // a view is being drawn
    this.wanted = null;      // the view to draw next
    this.magnifiesOnly = false;  // the picture settled cannot be drawn again
    this.saidWhy = false;        // why, once for the page's life
    this.placing = 0;        // the screen frame that will place the canvas
    this.endedAt = 0;
    wholeButton.addEventListener("click", () => this.Whole());
  }

  // A picture settled, shown whole: a zoom begins from it afresh.
  Settled(picture, canvas) {
    this.picture = { logicalWidth: picture.logicalWidth, logicalHeight: picture.logicalHeight, scale: picture.scale };
    this.magnifiesOnly = false;
    this.ShowsWhole(canvas, picture);
  }

  // The worker painted the whole picture (a frame, a settled picture) into `canvas`, `frame.width`
  // by `frame.height` device pixels.
  ShowsWhole(canvas, frame) {
    this.held = null;
    this.Place(canvas, frame);
  }

  // A drawing begins, which shows the whole picture: what is zoomed gives way at once.
  Reset() {
    this.zoom = null;
    this.from = null;
    this.wanted = null;
    this.ShowButton();
    this.PlaceSoon();
  }

  // The most device pixels a view holds: the screen's, as many as the browser maps one to one.
  Screen() {
    const ratio = window.devicePixelRatio || 1;
    return { width: ExactDevicePixels(window.innerWidth, ratio), height: ExactDevicePixels(window.innerHeight, ratio) };
  }

  Begin() {
    if (!this.picture) return;
    this.from = this.zoom || WholeZoom(this.picture);
  }

  Move(start, now, factor) {
    if (!this.picture || !this.from) return;
    const zoom = ZoomedAbout(this.picture, this.from, start, now, factor, this.Screen(), window.devicePixelRatio || 1);
    this.zoom = IsWhole(this.picture, zoom) ? null : zoom;
    this.PlaceSoon();
  }

  End() {
    if (!this.from) return;
    this.from = null;
    this.endedAt = performance.now();
    this.ShowButton();
    this.Redraw();
  }

  // A step about `at` (CSS pixels; the screen's middle if not given): deeper for a factor over 1.
  ZoomBy(factor, at) {
    at ||= { x: window.innerWidth / 2, y: window.innerHeight / 2 };
    this.Begin();
    this.Move(at, at, factor);
    this.End();
  }

  // A double tap: the whole picture goes deeper about the tap, a zoomed one returns to the whole.
  DoubleTap(at) {
    if (this.zoom) this.Whole();
    else this.ZoomBy(kDoubleTapFactor, at);
  }

  ZoomIn() {
    this.ZoomBy(kKeyFactor);
  }

  ZoomOut() {
    this.ZoomBy(1 / kKeyFactor);
  }

  Whole() {
    if (!this.picture) return;
    this.from = null;
    this.zoom = null;
    this.endedAt = performance.now();
    this.ShowButton();
    this.PlaceSoon();
    this.Redraw();
  }

  // The screen's size changed at the same scale: the zoom is kept within it and drawn for it.
  Relayout() {
    if (!this.zoom) return;
    const zoom = ZoomWithin(this.picture, this.zoom, this.Screen());
    this.zoom = IsWhole(this.picture, zoom) ? null : zoom;
    this.ShowButton();
    this.PlaceSoon();
    this.Redraw();
  }

  ShowButton() {
    this.wholeButton.hidden = !this.zoom;
  }

  // The view the zoom shows, drawn by the worker unless the canvas holds it already. The zoom's
  // corner goes to the view's whole pixel, so that the view, once drawn, meets the screen's pixels.
  Redraw() {
    const zoom = this.zoom || WholeZoom(this.picture);
    const view = ViewOf(this.picture, zoom, this.Screen());
    if (this.zoom) {
      this.zoom = { scale: view.scale, left: view.left, top: view.top };
      this.PlaceSoon();
    }
    const held = this.held || ViewOf(this.picture, WholeZoom(this.picture), this.Screen());
    this.wanted = SameView(view, held) || this.magnifiesOnly ? null : view;
    if (this.wanted && !this.asking) this.Ask();
  }

  async Ask() {
    const view = this.wanted, asked = performance.now();
    this.wanted = null;
    this.asking = true;
    const reply = await this.ask({ type: "view", ...view });
    this.asking = false;
    if (reply.ended) return;  // the worker was ended to stop a drawing: the next one paints the whole
    if (reply.view) {
      const whole = SameView(reply.view, ViewOf(this.picture, WholeZoom(this.picture), this.Screen()));
      this.held = whole ? null : reply.view;
      this.Place(this.canvas(), reply);
      this.tell("plant-view", { view: reply.view, zoom: this.zoom, drawnIn: performance.now() - asked,
                                sinceGestureEnded: performance.now() - this.endedAt, pending: !!this.wanted });
    } else {
      this.magnifiesOnly = true;
      this.wanted = null;
      if (!this.saidWhy) this.say(reply.words);
      this.saidWhy = true;
      this.tell("plant-view", { words: reply.words });
    }
    if (this.wanted) this.Ask();
  }

  // The canvas placed for the zoom at the next screen frame: no more often than the screen shows.
  PlaceSoon() {
    if (this.placing) return;
    this.placing = requestAnimationFrame(() => {
      this.placing = 0;
      this.Place(this.canvas());
    });
  }

  // The canvas at its size in CSS pixels (`painted`: what the worker just painted into it; else as
  // it was), moved and scaled from the view it holds to where the zoom shows that view.
  Place(canvas, painted) {
    if (!canvas) return;
    const ratio = window.devicePixelRatio || 1;
    if (painted) {
      canvas.style.width = CssSide(painted.width, ratio) + "px";
      canvas.style.height = CssSide(painted.height, ratio) + "px";
    }
    if (!this.picture) return;
    const whole = WholeZoom(this.picture);
    canvas.style.transformOrigin = "0 0";
    canvas.style.transform = TransformOf(this.held || whole, this.zoom || whole, ratio);
  }
}
