// The page's WebAssembly press under node against the native renderer: the SHA-256 of every dot
// drawn, for a table of presses, a press stopped at a checkpoint (as Escape leaves it), and
// pictures saved by either side and drawn again from their recipes.
//
// Usage: node wasm_digests.cjs PAGE_DIR PLANT_RENDER WORK_DIR
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { execFileSync } = require("child_process");
const { LoadPlant, OwnWorkDirectory } = require("./load_module.cjs");

const [pageDir, plantRender, workDir] = process.argv.slice(2);
let passed = 0, failed = 0;

function Check(condition, what) {
  console.log((condition ? "ok:     " : "FAILED: ") + what);
  condition ? ++passed : ++failed;
}

function Native(...args) {
  return execFileSync(plantRender, ["--quiet", ...args]).toString().trim();
}

// A press at a pace (?pace=): the same picture and recipe as at once, and the frames of its growth,
// painted in order over the picture before it, grow into that very picture over the seconds asked.
function PacedPress(plant, open) {
  open();
  const before = plant.handle({ type: "press", answer: "1", clock: 43200.25 }).pixels;
  const plain = plant.handle({ type: "press", answer: "2", clock: 43200.25 });
  open();
  plant.handle({ type: "press", answer: "1", clock: 43200.25 });
  const paced = plant.handle({ type: "press", answer: "2", clock: 43200.25, pace: 2 });
  Check(Buffer.compare(paced.pixels, plain.pixels) === 0 && paced.recipe === plain.recipe,
        "a press at a pace draws the picture and recipe of a press at once");
  const shown = Uint8Array.from(before);
  let changing = 0, centiseconds = 0;
  for (const { left, top, width, height, indices, unchanged, centiseconds: stays } of paced.growth) {
    for (let row = 0; row < height; ++row) {
      for (let column = 0; column < width; ++column) {
        const index = indices[row * width + column];
        if (index !== unchanged) shown[(top + row) * paced.width + left + column] = index;
      }
    }
    const now = Buffer.compare(shown, before) !== 0 && Buffer.compare(shown, paced.pixels) !== 0;
    changing += now ? 1 : 0;
    centiseconds += stays;
  }
  Check(Buffer.compare(shown, paced.pixels) === 0 && changing >= 40 && Math.abs(centiseconds - 200) <= 20,
        `its ${paced.growth.length} frames grow into the picture over ${centiseconds / 100} s, ${changing} of them between`);
  // A pace whose growth would not fit in the page's memory: said, with why, and the picture as at once.
  open();
  const many = plant.handle({ type: "press", answer: "1000", clock: 43200.25 });
  open();
  const tooSlow = plant.handle({ type: "press", answer: "1000", clock: 43200.25, pace: 600 });
  Check(tooSlow.growth === undefined && Buffer.compare(tooSlow.pixels, many.pixels) === 0 && tooSlow.recipe === many.recipe &&
        /^Рост рисунка за 600 с не показан: его кадры заняли бы больше 128 МБ памяти страницы\. Рисунок показан сразу/.test(tooSlow.words),
        `1,000 crowns at a pace of 600 s: the picture of a press at once, and why ("${tooSlow.words}")`);
  for (const pace of ["0", "601", "soon"]) {
    const refused = plant.handle({ type: "open", width: 800, height: 560, scale: 1, pace });
    Check(refused.pace === null && /^Темп в адресе страницы \(\?pace=\)/.test(refused.words), `a pace of "${pace}" is said, and left out`);
  }
  Check(plant.handle({ type: "open", width: 800, height: 560, scale: 1, pace: "2.5" }).pace === 2.5, "a pace of 2.5 s is read");
}

// The recipe a PNG carries, from its tEXt or zTXt chunk.
function RecipeOf(png) {
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    at += 12 + length;
    const keyword = data.indexOf(0);
    if (data.toString("latin1", 0, keyword) !== "plant recipe") continue;
    return (type === "zTXt" ? zlib.inflateSync(data.subarray(keyword + 2)) : data.subarray(keyword + 1)).toString("latin1");
  }
  return null;
}

// Clock readings, which the page reads and writes with its own arithmetic (its library has neither
// std::from_chars nor std::to_chars for singles), against plant-render's standard library: a table
// of texts read as a frozen clock and written back in a recipe, then a recipe of a million clock
// runs of all of them, redrawn to the same dots and written back the same.
function ClockReadings(plant, traced, withBytes) {
  const kTexts = ["0", "1e-45", "5e-45", "1e-40", "1.1754942e-38", "2.5e-3", "0.1", "1916.28125", "3966.15625",
                  "12345.678", "43200.26", "000123.50", "4.2e4", "86399.99", "43200.2500000000000000000001",
                  "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625e-46"];
  const written = [];
  for (const text of kTexts) {
    const reading = plant.handle({ type: "open", width: 16, height: 16, scale: 1, clock: text }).clock;
    const page = RecipeOf(Buffer.from(savedAfterPress(plant, reading)));
    const file = path.join(workDir, "clock.png");
    Native("--answer", "1", "--clock", text, "--size", "16x16", "--output", file);
    const native = RecipeOf(fs.readFileSync(file));
    Check(page === native.replace("plant-render", "plant-page"), `the clock "${text}" is read and written as plant-render does (${/clock (\S+)\*/.exec(native)[1]})`);
    written.push(/clock (\S+)\*/.exec(native)[1]);
  }
  // A press of 45 crowns reads its clock 1,010,835 times: here a million runs of those readings.
  const kRuns = 1000000, readings = 1010835;
  const lines = ["plant recipe 1", "program plant-render 1.0.0", "canvas 64x48 scale 1", "press 45 drawn"];
  for (let run = 0; run < kRuns; run += 64) {
    const line = [];
    for (let i = run; i < Math.min(kRuns, run + 64); ++i) line.push(`${written[i % written.length]}*${i === kRuns - 1 ? readings - i : 1}`);
    lines.push("clock " + line.join(" "));
  }
  const text = lines.join("\n") + "\n";
  const file = path.join(workDir, "million-runs.png");
  fs.writeFileSync(file, PngWithRecipe(text));
  let started = performance.now();
  const native = Native("--replay", file, "--digest");
  const nativeSeconds = (performance.now() - started) / 1000;
  started = performance.now();
  const page = traced(() => withBytes(fs.readFileSync(file), (at, n) => plant._plant_trace_replay(at, n)));
  const pageSeconds = (performance.now() - started) / 1000;
  plant.handle({ type: "open", width: 64, height: 48, scale: 1 });
  const replayed = plant.handle({ type: "replay", bytes: new Uint8Array(fs.readFileSync(file)), name: "million-runs.png" });
  Check(page.result === 0 && page.digest === native && replayed.recipe === text.replace("plant-render", "plant-page"),
        `a recipe of a million clock runs: the same dots as plant-render, and the same recipe written back ` +
        `(read and drawn in ${pageSeconds.toFixed(2)} s here, plant-render's whole run ${nativeSeconds.toFixed(2)} s)`);
}

function savedAfterPress(plant, reading) {
  plant.handle({ type: "press", answer: "1", clock: reading });
  return plant.handle({ type: "save", name: "clock.png" }).bytes;
}

// A 1 x 1 PNG that carries `recipe`, deflated.
function PngWithRecipe(recipe) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8), tail = Buffer.alloc(4);
    head.writeUInt32BE(data.length);
    head.write(type, 4, "latin1");
    tail.writeUInt32BE(Crc32(Buffer.concat([Buffer.from(type, "latin1"), data])));
    return Buffer.concat([head, data, tail]);
  };
  const header = Buffer.from([0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0]);
  const text = Buffer.concat([Buffer.from("plant recipe\0\0", "latin1"), zlib.deflateSync(Buffer.from(recipe, "latin1"))]);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header), chunk("zTXt", text),
                        chunk("IDAT", zlib.deflateSync(Buffer.from([0, 0]))), chunk("IEND", Buffer.alloc(0))]);
}

function Crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; ++bit) crc = crc >>> 1 ^ (0xEDB88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

async function main() {
  OwnWorkDirectory(workDir);
  let hash = null, frames = [];
  const plant = await LoadPlant(pageDir, { onTrace: (bytes) => hash.update(bytes), onFrame: (frame) => frames.push(frame) });
  const traced = (draw) => {
    hash = crypto.createHash("sha256");
    const result = draw();
    return { result, digest: hash.digest("hex") };
  };
  const withBytes = (bytes, use) => {
    const at = plant._malloc(bytes.length);
    plant.HEAPU8.set(bytes, at);
    try { return use(at, bytes.length); } finally { plant._free(at); }
  };
  const savedPng = (name) => {
    const file = path.join(workDir, name);
    fs.writeFileSync(file, plant.handle({ type: "save", name }).bytes);
    return file;
  };
  const open = () => plant.handle({ type: "open", width: 800, height: 560, scale: 1 });
  const replayDigest = (file) => traced(() => withBytes(fs.readFileSync(file), (at, n) => plant._plant_trace_replay(at, n)));

  // Presses as plant-render --answer N --clock C draws them.
  for (const [answer, clock] of [[1, "43200.25"], [2, "43200.25"], [3, "0"], [4, "86399.99"], [7, "12345.678"]]) {
    const wasm = traced(() => plant._plant_trace_press(answer, Number(clock), 0));
    Check(wasm.digest === Native("--answer", String(answer), "--clock", clock, "--digest"),
          `answer ${answer} at clock ${clock}: the same dots as plant-render`);
  }

  // A press stopped outright at checkpoint 9, as the page does it: the frame shown there and a new
  // drawing that goes on from it make a picture whose recipe draws those very dots again.
  open();
  frames = [];
  plant.handle({ type: "press", answer: "1", clock: 43200.25, frameMilliseconds: 0 });
  const frame = frames.find((shown) => shown.checkpoint === 9);
  const blank = open().recipe;
  const restored = plant.handle({
    type: "restore", width: 800, height: 560, scale: 1, pixels: frame.pixels, stateLow: frame.stateLow,
    stateHigh: frame.stateHigh, recipe: blank,
    stopped: { answer: "1", checkpoint: 9, seconds: Array.from(frame.seconds), counts: Array.from(frame.counts) },
  });
  Check(restored.failed === undefined && /^press 1 stopped 9$/m.test(restored.recipe),
        "a new drawing goes on from the frame at checkpoint 9");
  const stoppedFile = savedPng("stopped.png");
  const stopped = traced(() => plant._plant_trace_press(1, 43200.25, 9));
  Check(stopped.digest === Native("--replay", stoppedFile, "--digest"), "a press stopped at checkpoint 9: the same dots as plant-render");
  Check(replayDigest(stoppedFile).digest === stopped.digest, "the page redraws the stopped press from its recipe");

  // Two presses on the page, the second with the browser's live clock, saved and drawn again.
  open();
  plant.handle({ type: "press", answer: "2", clock: 43200.25 });
  const recipe = plant.handle({ type: "press", answer: "1", clock: null }).recipe;
  const live = Number(/^press 1 drawn\nclock ([0-9.e+]+)\*/m.exec(recipe)[1]);
  const now = new Date(), midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  Check(Math.abs((now - midnight) / 1000 - live) < 60, `the live clock reads seconds since local midnight (${live})`);
  const pageFile = savedPng("page.png");
  Check(replayDigest(pageFile).digest === Native("--replay", pageFile, "--digest"),
        "a picture the page saved: the same dots from plant-render --replay and from the page");

  // The growth of the page's picture as an animated GIF: it carries the recipe, which plant-render
  // draws again to the same dots.
  const growth = plant.handle({ type: "growth", name: "growth.gif" });
  const growthFile = path.join(workDir, "growth.gif");
  fs.writeFileSync(growthFile, growth.bytes);
  Check(Buffer.from(growth.bytes.subarray(0, 6)).toString() === "GIF89a" &&
        Native("--replay", growthFile, "--digest") === Native("--replay", pageFile, "--digest"),
        "the page's growth GIF carries the recipe of its picture, which plant-render draws again");

  // One entry for every request: an answer is read where it is drawn, and a frozen clock once.
  open();
  const cases = [["abc", 2, "Введите число."], ["", 1, ""], ["0,5", 1, ""]];
  for (const [answer, result, words] of cases) {
    const reply = plant.handle({ type: "press", answer, clock: 43200.25 });
    Check(reply.result === result && reply.words === words && reply.pixels === undefined,
          `the answer "${answer}" draws nothing and says "${words}"`);
  }
  const refused = plant.handle({ type: "open", width: 800, height: 560, scale: 1, clock: "noon" });
  Check(refused.clock === null && /^Часы в адресе страницы.*секунды от полуночи/.test(refused.words), "a clock that does not read is said, and left out");
  Check(plant.handle({ type: "open", width: 800, height: 560, scale: 1, clock: "43200.25" }).clock === 43200.25,
        "a frozen clock from the address is read as --clock reads it");

  PacedPress(plant, open);
  ClockReadings(plant, traced, withBytes);

  // A picture plant-render saved, drawn again by the page.
  const nativeFile = path.join(workDir, "native.png");
  Native("--answer", "3", "--clock", "1234.5", "--output", nativeFile);
  Check(replayDigest(nativeFile).digest === Native("--answer", "3", "--clock", "1234.5", "--digest"),
        "a picture plant-render saved: the page redraws the same dots");

  // A screen at 150 %: a canvas pixel to a device pixel, whole pixels a side, and the picture's
  // recipe carries the scale exactly; a ratio past the canvas's range (a page zoomed far in) draws
  // at the most scale rather than failing.
  plant.handle({ type: "open", width: 800, height: 560, scale: 1.5 });
  const fine = plant.handle({ type: "press", answer: "2", clock: 43200.25 });
  Check(fine.width === 1200 && fine.height === 840 && fine.scale === 1.5 && /^canvas 800x560 scale 1\.5$/m.test(fine.recipe),
        `a page at 1.5 device pixels a pixel draws on 1200x840 (${fine.width}x${fine.height} at ${fine.scale})`);
  const fineFile = savedPng("fine.png");
  Check(replayDigest(fineFile).digest === Native("--answer", "2", "--clock", "43200.25", "--digest") &&
        Native("--replay", fineFile, "--digest") === Native("--answer", "2", "--clock", "43200.25", "--digest"),
        "a picture the page saved at 1.5: the same dots from the page and from plant-render --replay");
  plant.handle({ type: "open", width: 100, height: 70, scale: 100 });
  const most = plant.handle({ type: "press", answer: "1", clock: 43200.25 });
  Check(most.failed === undefined && most.scale === 64 && most.width === 6400, `a ratio of 100 draws at 64 (${most.scale})`);

  // The served page's files; plant.html is the same page again, in one file.
  const weight = fs.readdirSync(pageDir).filter((name) => name !== "plant.html")
                   .reduce((sum, name) => sum + fs.statSync(path.join(pageDir, name)).size, 0);
  Check(weight <= 1.5e6, `the page's files weigh ${(weight / 1e6).toFixed(2)} MB, at most 1.5 MB`);

  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 ? 0 : 1;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
