// The page's drawing worker: the picture and every press live here, in the WebAssembly module, so
// that the page never waits for a drawing. It answers each message the page sends; a drawing's
// frames come as it goes. The page stops a drawing by ending this worker (see page.js).
"use strict";
importScripts("plant.js");

const kFrameMilliseconds = 50;
let plant = null;
const ready = createPlant({
  onFrame: (frame) => postMessage({ type: "frame", ...frame }, [frame.pixels.buffer]),
}).then((module) => (plant = module));

function Words() {
  return plant.UTF8ToString(plant._plant_words());
}

// Bytes or text put into the module's memory for one call, freed after it.
function WithBytes(bytes, use) {
  const at = plant._malloc(Math.max(1, bytes.length));
  plant.HEAPU8.set(bytes, at);
  try {
    return use(at, bytes.length);
  } finally {
    plant._free(at);
  }
}
function WithText(text, use) {
  const size = plant.lengthBytesUTF8(text) + 1;
  const at = plant._malloc(size);
  plant.stringToUTF8(text, at, size);
  try {
    return use(at, size - 1);
  } finally {
    plant._free(at);
  }
}

// Everything the page needs to show the picture and to go on from it should this worker be ended.
function Settled(result) {
  const width = plant._plant_width(), height = plant._plant_height();
  const at = plant._plant_pixels();
  postMessage({
    type: "settled", result, words: Words(),
    pixels: plant.HEAPU8.slice(at, at + width * height), width, height,
    logicalWidth: plant._plant_logical_width(), logicalHeight: plant._plant_logical_height(),
    scale: plant._plant_scale(),
    state: [plant._plant_state_low() >>> 0, plant._plant_state_high() >>> 0],
    recipe: plant.UTF8ToString(plant._plant_recipe_text()),
  });
}

const handlers = {
  open({ width, height, scale }) {
    if (plant._plant_open(width, height, scale) !== 0) return postMessage({ type: "failed", words: Words() });
    const colours = [];
    for (let pixel = 0; pixel < 16; ++pixel) colours.push(plant._plant_colour(pixel) >>> 0);
    postMessage({ type: "colours", colours });
    Settled(0);
  },
  clock({ text }) {
    postMessage({ type: "clock", seconds: WithText(text, (at, length) => plant._plant_frozen_clock(at, length)) });
  },
  crowns({ answer }) {
    const crowns = WithText(answer, (at, length) => plant._plant_crowns(at, length));
    postMessage({ type: "crowns", crowns, words: Words() });
  },
  press({ crowns, clock }) {
    Settled(plant._plant_press(crowns, clock === null ? NaN : clock, kFrameMilliseconds));
  },
  restore({ width, height, scale, pixels, state, recipe, stopped }) {
    if (plant._plant_open(width, height, scale) !== 0) return postMessage({ type: "failed", words: Words() });
    const seconds = new Float32Array(stopped ? stopped.seconds : []);
    const counts = new Float64Array(stopped ? stopped.counts : []);
    WithBytes(pixels, (pixelsAt, length) =>
      WithText(recipe, (recipeAt) =>
        WithBytes(new Uint8Array(seconds.buffer), (secondsAt) =>
          WithBytes(new Uint8Array(counts.buffer), (countsAt) =>
            plant._plant_restore(pixelsAt, length, state[0], state[1], recipeAt, stopped ? stopped.crowns : 0,
                                 stopped ? stopped.checkpoint : 0, secondsAt, countsAt, seconds.length)))));
    Settled(0);
  },
  replay({ bytes, name }) {
    Settled(WithBytes(bytes, (at, length) => WithText(name, (nameAt) => plant._plant_replay(at, length, nameAt, kFrameMilliseconds))));
  },
  save({ name }) {
    const size = WithText(name, (at) => plant._plant_png(at));
    const at = plant._plant_bytes();
    postMessage({ type: "png", bytes: size ? plant.HEAPU8.slice(at, at + size) : null, words: Words() });
  },
};

onmessage = async ({ data }) => {
  await ready;
  handlers[data.type](data);
};
