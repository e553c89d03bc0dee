// The page's drawing worker: the picture and every press live here, in the WebAssembly module, so
// that the page never waits for a drawing. Each message is one request with its id; the module's
// one entry answers it, and the reply goes back with the same id. A drawing's frames come as it
// goes, without an id. The page stops a drawing by ending this worker (see page.js).
"use strict";
importScripts("plant.js");

const ready = createPlant({
  onFrame: (frame) => postMessage({ frame }, [frame.pixels.buffer]),
});

// The large arrays of a reply are handed over, not copied.
function Transferred(reply) {
  return ["pixels", "bytes"].filter((key) => reply[key] instanceof Uint8Array).map((key) => reply[key].buffer);
}

onmessage = async ({ data: { id, request } }) => {
  const plant = await ready;
  const reply = plant.handle(request);
  postMessage({ id, reply }, Transferred(reply));
};
