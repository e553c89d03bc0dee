// The page: the window's client area as a white page with the start button, the answer dialog and
// the picture. Every press is drawn by the worker (worker.js); the page only shows its frames.
import { AskForAnswer, Say } from "./dialogs.js";

const kTwipsPerPixel = 15;
// The button's far corner, in CSS pixels: the client area must reach it (see Fit).
const kButtonRight = (10920 + 735) / kTwipsPerPixel, kButtonBottom = (7440 + 495) / kTwipsPerPixel;
const kFewestPixels = [800, 560];  // as the window: room for the button and the stem's foot
const kLongPressMilliseconds = 800;
const kStillDrawing = "Рисунок ещё рисуется: дождитесь конца или закройте это сообщение и остановите рисунок клавишей Esc.";
const kOutOfMemory = "Рисунок прерван.\nНе хватает памяти.";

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
  answer: "",         // the answer of the press under way
  clock: null,        // seconds since midnight from ?clock=, or null for the live clock
  colours: null,      // 0xAABBGGRR of each pixel value, as ImageData takes them
  image: null,
  requests: new Map(),  // id -> resolve, of the requests the worker has not answered yet
  nextId: 1,
};

// Sends the worker one request; its reply comes back with the same id.
function Ask(request, transfer = []) {
  const id = page.nextId++;
  return new Promise((resolve) => {
    page.requests.set(id, resolve);
    page.worker.postMessage({ id, request }, transfer);
  });
}

function Show(pixels) {
  const words = new Uint32Array(page.image.data.buffer);
  for (let i = 0; i < pixels.length; ++i) words[i] = page.colours[pixels[i]];
  context.putImageData(page.image, 0, 0);
}

// The state a test or an assistive tool can read off the page.
function Tell(type, detail) {
  document.body.dataset.busy = page.busy || "";
  document.dispatchEvent(new CustomEvent(type, { detail }));
}

function SizeCanvas(settled) {
  if (picture.width === settled.width && picture.height === settled.height && page.image) return;
  picture.width = settled.width;
  picture.height = settled.height;
  picture.style.width = settled.logicalWidth + "px";
  picture.style.height = settled.logicalHeight + "px";
  page.image = context.createImageData(settled.width, settled.height);
}

function OnMessage({ data: { id, reply, frame } }) {
  if (frame) return ShowFrame(frame);
  const resolve = page.requests.get(id);
  page.requests.delete(id);
  if (resolve) resolve(reply);
}

function ShowFrame(frame) {
  if (page.busy === "press") {
    page.frame = frame;
    page.runs.seconds.length = page.runs.counts.length = frame.runsFrom;
    page.runs.seconds.push(...frame.seconds);
    page.runs.counts.push(...frame.counts);
  }
  Show(frame.pixels);
  Tell("plant-frame", { checkpoint: frame.checkpoint });
}

// The worker's reply to a request that settles the picture: the picture shown, and its words said.
function Settle(settled) {
  const was = page.busy;
  page.busy = null;
  document.body.style.cursor = "";
  if (settled.failed) {
    page.busy = "failed";
    Tell("plant-settled", { was, failed: settled.failed });
    return Say(settled.failed);
  }
  page.settled = settled;
  page.frame = null;
  SizeCanvas(settled);
  Show(settled.pixels);
  if (settled.words) Say(settled.words);
  Tell("plant-settled", {
    was, result: settled.result, recipe: settled.recipe,
    logicalWidth: settled.logicalWidth, logicalHeight: settled.logicalHeight,
  });
}

function StartWorker() {
  page.requests.clear();  // an ended worker answers nothing more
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
  const stopped = frame && { answer: page.answer, checkpoint: frame.checkpoint, seconds: page.runs.seconds, counts: page.runs.counts };
  Ask({
    type: "restore", width: settled.logicalWidth, height: settled.logicalHeight, scale: settled.scale,
    pixels: frame ? frame.pixels : settled.pixels,
    stateLow: frame ? frame.stateLow : settled.stateLow, stateHigh: frame ? frame.stateHigh : settled.stateHigh,
    recipe: settled.recipe, stopped,
  }).then(Settle);
}

// Asks the worker for a drawing; its reply settles the picture, or (for a press) says that nothing
// is to be drawn.
function Draw(kind, request, transfer) {
  page.busy = kind;
  page.frame = null;
  page.runs = { seconds: [], counts: [] };
  document.body.style.cursor = "progress";
  Tell("plant-busy", { busy: kind });
  return Ask(request, transfer);
}

async function Command1_Click() {
  if (page.busy) return;  // a press while a drawing runs is ignored
  let typed = "";
  for (;;) {
    const answer = await AskForAnswer(typed);
    if (answer === null) return;
    page.answer = answer;
    const reply = await Draw("press", { type: "press", answer, clock: page.clock });
    if (reply.pixels || reply.failed) return Settle(reply);  // drawn, as far as it went
    page.busy = null;
    document.body.style.cursor = "";
    Tell("plant-idle", {});
    if (!reply.words) return;  // nothing to draw
    await Say(reply.words);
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
  const bytes = new Uint8Array(await file.arrayBuffer());
  Draw("replay", { type: "replay", bytes, name: file.name }, [bytes.buffer]).then(Settle);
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
  const clock = new URLSearchParams(location.search).get("clock");
  const opened = await Ask({ type: "open", width, height, scale, clock });
  page.clock = opened.clock ?? null;
  if (opened.colours) {
    page.colours = Uint32Array.from(opened.colours, (rgb) => 0xFF000000 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >>> 16);
  }
  Settle(opened);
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
