// The page's drawing worker: the picture and every press live here, in the WebAssembly module, so
// that the page never waits for a drawing. Each message is one request with its id; the module's
// one entry answers it, and the reply goes back with the same id. The worker paints the picture
// into the page's canvas itself (an OffscreenCanvas the first request brings), every frame as it
// comes and every picture a reply settles; the frames go on to the page too, which keeps the last
// one to go on from should it end this worker to stop a drawing.
"use strict";
// Beside the page the module is a file of its own; inside the one-file page it comes with this
// script, and its WebAssembly as text.
if (typeof createPlant === "undefined") importScripts("plant.js");
const wasmBinary = self.kPlantWasm ? Uint8Array.from(atob(self.kPlantWasm), (c) => c.charCodeAt(0)) : undefined;

// The first bytes of the pictures the programs write: a PNG, and a growth's GIF.
const kSignatures = [[137, 80, 78, 71, 13, 10, 26, 10], [71, 73, 70, 56]];

const painter = { surface: null, context: null, image: null, colours: null };
let showing = null;     // the growth being shown: how to end it at once

// The surface at this size, with an image of it to paint into.
function Fit(width, height) {
  const { surface } = painter;
  if (surface.width !== width || surface.height !== height) {
    surface.width = width;
    surface.height = height;
    painter.image = null;
  }
  painter.context ??= surface.getContext("2d", { alpha: false });
  painter.image ??= painter.context.createImageData(width, height);
}

// The pixels (palette indices) onto the surface, at its size: the whole picture, or a view of it.
function Paint({ pixels, width, height }) {
  if (!painter.surface || !painter.colours || !pixels) return;
  Fit(width, height);
  const words = new Uint32Array(painter.image.data.buffer);
  for (let i = 0; i < pixels.length; ++i) words[i] = painter.colours[pixels[i]];
  painter.context.putImageData(painter.image, 0, 0);
}

// A frame of a growth: its rectangle's pixels onto the picture as painted, but where the frame
// before shows through.
function PaintChanged({ left, top, width, height, indices, unchanged }) {
  const { context, image } = painter;
  if (!context || !image || left + width > image.width || top + height > image.height) return;
  const words = new Uint32Array(image.data.buffer);
  for (let row = 0, i = 0; row < height; ++row) {
    const start = (top + row) * image.width + left;
    for (let column = 0; column < width; ++column, ++i) {
      if (indices[i] !== unchanged) words[start + column] = painter.colours[indices[i]];
    }
  }
  context.putImageData(image, 0, 0, left, top, width, height);
}

// A press at a pace (?pace=): its reply waits while the frames of its growth are painted, each at
// its time, and goes once the picture is; any message meanwhile (Escape, a new request) ends the
// showing at once with the finished picture.
function ShowGrowth(id, reply, transfer) {
  const frames = reply.growth, start = performance.now();
  delete reply.growth;
  let next = 0, due = 0;
  const finish = () => {
    clearTimeout(showing.timer);
    showing = null;
    Paint(reply);
    postMessage({ id, reply }, transfer);
  };
  const step = () => {
    if (next === frames.length) return finish();
    PaintChanged(frames[next]);
    due += frames[next++].centiseconds * 10;
    showing.timer = setTimeout(step, Math.max(0, start + due - performance.now()));
  };
  showing = { finish, timer: 0 };
  if (painter.surface) Fit(reply.width, reply.height);  // the whole picture's, whatever a zoom left there
  postMessage({ showing: true });
  step();
}

// A file to draw again, read here rather than on the page's thread. Its size and signature are
// looked at before it is read whole: a file too large goes to the module as its size alone, and a
// file that is no picture as its first bytes, which are enough for the module to say so.
async function ReadFile(plant, request) {
  const { file } = request;
  delete request.file;
  if (file.size > plant.handle({ type: "sayings" }).mostFileBytes) return void (request.size = file.size);
  try {
    const head = new Uint8Array(await file.slice(0, 8).arrayBuffer());
    const picture = kSignatures.some((signature) => signature.every((byte, i) => head[i] === byte));
    request.bytes = picture ? new Uint8Array(await file.arrayBuffer()) : head;
  } catch (error) {  // gone or changed since it was chosen
    request.unreadable = String(error.message || error);
  }
}

// The picture exactly as painted, as a PNG without a recipe: what a person sees.
async function Look(id) {
  const blob = painter.surface ? await painter.surface.convertToBlob({ type: "image/png" }) : null;
  const bytes = blob ? new Uint8Array(await blob.arrayBuffer()) : null;
  postMessage({ id, reply: { bytes } }, bytes ? [bytes.buffer] : []);
}

const ready = createPlant({
  wasmBinary,
  onFrame: (frame) => {
    Paint(frame);
    postMessage({ frame }, [frame.pixels.buffer]);
  },
});
ready.then(() => postMessage({ ready: true }), () => postMessage({ startFailed: true }));

onmessage = async ({ data: { id, request, skipShowing } }) => {
  showing?.finish();
  if (skipShowing) return;
  const plant = await ready;
  if (request.surface) {
    painter.surface = request.surface;
    delete request.surface;
  }
  if (request.type === "look") return Look(id);
  if (request.file) await ReadFile(plant, request);
  const reply = plant.handle(request);
  if (reply.colours) {
    painter.colours = Uint32Array.from(reply.colours, (rgb) => 0xFF000000 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >>> 16);
  }
  const transfer = ["pixels", "bytes"].filter((key) => reply[key] instanceof Uint8Array).map((key) => reply[key].buffer);
  if (reply.growth) return ShowGrowth(id, reply, transfer);
  Paint(reply);
  // A view of the picture zoomed in is painted and kept here: the page needs only where it lies.
  if (reply.view) return postMessage({ id, reply: { view: reply.view, width: reply.width, height: reply.height } });
  postMessage({ id, reply }, transfer);
  // Two presses nobody sees, each in a task of its own so that a person's press waits for at most
  // one: after one, part of the drawing's code is still being compiled at its best.
  if (request.type === "open" && !reply.failed) {
    setTimeout(() => {
      plant.handle({ type: "warm" });
      setTimeout(() => {
        plant.handle({ type: "warm" });
        postMessage({ warmed: true });
      }, 0);
    }, 0);
  }
};
