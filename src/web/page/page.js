// The page: the window's client area as a white page with the start button, the answer dialog and
// the picture. Every press is drawn by the worker (worker.js); the page only shows its frames.
"use strict";

const kTwipsPerPixel = 15;
// The button's far corner, in CSS pixels: the client area must reach it (see Fit).
const kButtonRight = (10920 + 735) / kTwipsPerPixel, kButtonBottom = (7440 + 495) / kTwipsPerPixel;
const kFewestPixels = [800, 560];  // as the window: room for the button and the stem's foot
const kLongPressMilliseconds = 800;
const kStillDrawing = "Рисунок ещё рисуется: дождитесь конца или закройте это сообщение и остановите рисунок клавишей Esc.";
const kOutOfMemory = "Рисунок прерван.\nНе хватает памяти.";
const kClockRefused = "Часы в адресе страницы (?clock=) — это секунды от полуночи, не меньше 0 и меньше 86400: рисунок пойдёт по часам компьютера.";

const area = document.getElementById("area");
const picture = document.getElementById("picture");
const button = document.getElementById("Command1");
const context = picture.getContext("2d", { alpha: false });

const page = {
  worker: null,
  busy: "open",       // what the worker is doing: "open", "press", "replay", "restore", or null
  settled: null,      // the picture as the worker last settled it, to go on from
  frame: null,        // the last frame shown of the press under way
  runs: { seconds: [], counts: [] },  // its clock readings so far
  crowns: 0,
  clock: null,        // seconds since midnight from ?clock=, or null for the live clock
  colours: null,      // 0xAABBGGRR of each pixel value, as ImageData takes them
  image: null,
  answered: [],       // resolve the questions put to the worker, which it answers in order
};

function Ask(message) {
  return new Promise((resolve) => {
    page.answered.push(resolve);
    page.worker.postMessage(message);
  });
}

function Show(pixels) {
  const words = new Uint32Array(page.image.data.buffer);
  for (let i = 0; i < pixels.length; ++i) words[i] = page.colours[pixels[i]];
  context.putImageData(page.image, 0, 0);
}

function SizeCanvas(settled) {
  if (picture.width === settled.width && picture.height === settled.height && page.image) return;
  picture.width = settled.width;
  picture.height = settled.height;
  picture.style.width = settled.logicalWidth + "px";
  picture.style.height = settled.logicalHeight + "px";
  page.image = context.createImageData(settled.width, settled.height);
}

function OnMessage({ data }) {
  switch (data.type) {
    case "colours":
      page.colours = Uint32Array.from(data.colours, (rgb) => 0xFF000000 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >>> 16);
      return;
    case "frame":
      if (page.busy === "press") {
        page.frame = data;
        page.runs.seconds.length = page.runs.counts.length = data.runsFrom;
        page.runs.seconds.push(...data.seconds);
        page.runs.counts.push(...data.counts);
      }
      Show(data.pixels);
      return;
    case "settled":
      return Settle(data);
    case "failed":
      page.busy = "failed";
      document.body.style.cursor = "";
      return Say(data.words);
    default:
      if (page.answered.length) page.answered.shift()(data);
  }
}

function Settle(settled) {
  const was = page.busy;
  page.busy = null;
  page.settled = settled;
  page.frame = null;
  document.body.style.cursor = "";
  SizeCanvas(settled);
  Show(settled.pixels);
  if (settled.words) Say(settled.words);
  document.dispatchEvent(new CustomEvent("plant-settled", { detail: { was, result: settled.result } }));
}

function StartWorker() {
  page.answered = [];  // an ended worker answers nothing more
  page.worker = new Worker("worker.js");
  page.worker.onmessage = OnMessage;
  page.worker.onerror = OnWorkerError;
}

// The worker failed outright (the browser refused it memory): a drawing goes back to its last
// frame, as after Escape, and the page says why.
function OnWorkerError(event) {
  event.preventDefault();
  if (page.busy === "press" || page.busy === "replay") StopDrawing();
  else if (page.busy) page.busy = "failed";
  Say(kOutOfMemory);
}

// Stops a drawing at once: the worker is ended, and a new one goes on from the last frame shown,
// which is the picture a press stopped at that frame's checkpoint draws. A redrawn picture that is
// stopped gives way to the picture before it.
function StopDrawing() {
  if (page.busy !== "press" && page.busy !== "replay") return;
  const settled = page.settled, frame = page.busy === "press" ? page.frame : null;
  page.worker.terminate();
  StartWorker();
  page.busy = "restore";
  const stopped = frame && { crowns: page.crowns, checkpoint: frame.checkpoint, seconds: page.runs.seconds, counts: page.runs.counts };
  page.worker.postMessage({
    type: "restore", width: settled.logicalWidth, height: settled.logicalHeight, scale: settled.scale,
    pixels: frame ? frame.pixels : settled.pixels, state: frame ? frame.state : settled.state,
    recipe: settled.recipe, stopped,
  });
}

function Draw(kind, message) {
  page.busy = kind;
  page.frame = null;
  page.runs = { seconds: [], counts: [] };
  document.body.style.cursor = "progress";
  page.worker.postMessage(message);
}

async function Command1_Click() {
  if (page.busy) return;  // a press while a drawing runs is ignored
  let typed = "";
  for (;;) {
    const answer = await AskForAnswer(typed);
    if (answer === null) return;
    const { crowns, words } = await Ask({ type: "crowns", answer });
    if (crowns > 0) {
      page.crowns = crowns;
      return Draw("press", { type: "press", crowns, clock: page.clock });
    }
    if (crowns === 0) return;
    await Say(words);
    typed = answer;
  }
}

function SavePicture() {
  if (page.busy) return page.busy === "press" || page.busy === "replay" ? Say(kStillDrawing) : undefined;
  const name = SuggestedName();
  Ask({ type: "save", name }).then(({ bytes, words }) => {
    if (bytes) {
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }
    if (words) Say(words);  // not saved, or saved without its recipe
  });
}

function CopyPicture() {
  if (page.busy || !navigator.clipboard || typeof ClipboardItem === "undefined") return;
  const png = Ask({ type: "save", name: SuggestedName() }).then(({ bytes }) => new Blob([bytes], { type: "image/png" }));
  navigator.clipboard.write([new ClipboardItem({ "image/png": png })]).catch(() => {});
}

function SuggestedName() {
  const now = new Date(), two = (n) => String(n).padStart(2, "0");
  return `plant-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
         `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.png`;
}

async function Redraw(file) {
  if (page.busy) return page.busy === "press" || page.busy === "replay" ? Say(kStillDrawing) : undefined;
  Draw("replay", { type: "replay", bytes: new Uint8Array(await file.arrayBuffer()), name: file.name });
}

// On a screen too small for the client area the button needs, the picture and the button are
// shifted up and left just enough that the button can still be pressed.
function Fit() {
  const x = Math.max(0, Math.ceil(kButtonRight - window.innerWidth));
  const y = Math.max(0, Math.ceil(kButtonBottom - window.innerHeight));
  area.style.transform = `translate(${-x}px, ${-y}px)`;
}

// Where there is no keyboard: holding a finger on the picture stops a drawing, or else saves it.
function OnLongPress(event) {
  if (event.pointerType === "mouse") return;
  const timer = setTimeout(() => (page.busy ? StopDrawing() : SavePicture()), kLongPressMilliseconds);
  const cancel = () => clearTimeout(timer);
  for (const type of ["pointerup", "pointercancel", "pointermove"]) picture.addEventListener(type, cancel, { once: true });
}

// Keys by their place on the keyboard, so that Ctrl+S and Ctrl+C work in any layout.
function OnKey(event) {
  const withControl = event.ctrlKey || event.metaKey;
  const saving = withControl && event.code === "KeyS", copying = withControl && event.code === "KeyC";
  if (saving) event.preventDefault();  // never the browser's own "save page"
  if (document.querySelector("dialog[open]")) return;
  if (event.key === "Escape") StopDrawing();
  else if (saving) SavePicture();
  else if (copying) {
    event.preventDefault();
    CopyPicture();
  }
}

async function Open() {
  StartWorker();
  const scale = Math.max(1, Math.round(window.devicePixelRatio || 1));
  const width = Math.max(kFewestPixels[0], window.screen.availWidth || 0, window.innerWidth);
  const height = Math.max(kFewestPixels[1], window.screen.availHeight || 0, window.innerHeight);
  page.worker.postMessage({ type: "open", width, height, scale });
  const frozen = new URLSearchParams(location.search).get("clock");
  if (frozen !== null) {
    const { seconds } = await Ask({ type: "clock", text: frozen });
    if (seconds >= 0) page.clock = seconds;
    else Say(kClockRefused);
  }
}

button.addEventListener("click", Command1_Click);
picture.addEventListener("pointerdown", OnLongPress);
picture.addEventListener("contextmenu", (event) => event.preventDefault());
document.addEventListener("keydown", OnKey);
document.addEventListener("dragover", (event) => event.preventDefault());
document.addEventListener("drop", (event) => {
  event.preventDefault();
  const file = event.dataTransfer.files[0];
  if (file) Redraw(file);
});
window.addEventListener("resize", Fit);
Fit();
Open();
