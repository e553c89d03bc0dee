// The page: the window's client area as a white page with the start button, the answer dialog and
// the picture. Every press is drawn by the worker, which paints the canvas itself; the page only
// asks, keeps the last frame to go on from after a stop, and says what the worker says.
import { AskForAnswer, Say, ShowMenu, ShowStatus } from "./dialogs.js";
import { WorkerLink } from "./worker_link.js";
import { HoldGesture } from "./hold_gesture.js";
import { AreaFor, PlaceButton, PlaceStatus, ScaleFor } from "./layout.js";
import { PictureWords } from "./picture_words.js";
import { PictureZoom } from "./picture_zoom.js";
import { Share, SharesFiles } from "./share.js";
import { ZoomGesture } from "./zoom_gesture.js";

// The page's own words; what it shares with the window comes from the module (`sayings`).
const kWords = {
  loading: "Загрузка…",
  // One line on a phone turned on its side, where a second would cover СТАРТ.
  touchHint: "Долгое касание рисунка: во время рисования — остановить, иначе — сохранить, открыть, поделиться.",
};

const area = document.getElementById("area");
const button = document.getElementById("Command1");
const openFile = document.getElementById("open-file");
const wholeButton = document.getElementById("whole-picture");
const status = document.getElementById("status");
const pictureWords = document.getElementById("picture-words");

const page = {
  busy: "open",       // what the worker is doing: "open", "press", "replay", "growth", "restore", "failed", or null
  settled: null,      // the picture as the worker last settled it, to go on from
  frame: null,        // the last frame of the drawing under way
  runs: { seconds: [], counts: [] },  // its clock readings so far
  answer: "",         // the answer of the press under way
  clock: null,        // seconds since midnight from ?clock=, or null for the live clock
  pace: null,         // seconds a press is shown growing over, from ?pace=; null: at once
  showing: false,     // the worker is showing the growth of a press that is drawn
  restoring: null,    // the restore under way after a stop, which a press waits for
  sayings: {},        // the module's words that the page says itself
  area: null,         // the canvas for this screen (layout.js): its size, fit and scale
  rescale: false,     // the picture is to be drawn again at the area's scale when the worker is free
  rescaling: false,   // it is being drawn so
};
const link = new WorkerLink({ onFrame: ShowFrame, onFailure: OnWorkerFailure, onShowing: ShowingGrowth });
const zoom = new PictureZoom({
  canvas: () => area.querySelector("canvas.picture"), ask: (request) => link.Ask(request),
  say: (words) => Status(words, 10000), tell: Tell, wholeButton,
});

// A line of words at the foot of the page, or where it leaves the button and the stem's foot clear.
function Status(text, milliseconds) {
  ShowStatus(text, milliseconds);
  PlaceStatus(status, button, CurrentArea().fit);
}

// What a test or an assistive tool can read off the page.
function Tell(type, detail) {
  document.body.dataset.busy = page.busy || "";
  document.dispatchEvent(new CustomEvent(type, { detail }));
}

// Whether the worker is drawing: a press, a picture drawn again, or the growth of one to be saved.
function Drawing() {
  return page.busy === "press" || page.busy === "replay" || page.busy === "growth";
}

function Busy(kind) {
  page.busy = kind;
  // Whatever the worker draws next shows the whole picture; the growth to be saved or shared is
  // drawn from the recipe apart, and what shows stays as it is, zoomed or not.
  if (kind && kind !== "growth") zoom.Reset();
  document.body.style.cursor = Drawing() ? "progress" : "";
  Tell("plant-busy", { busy: kind });
}

// A new <canvas> for a new worker, in place of the old one once it shows its first picture.
function FreshCanvas() {
  const canvas = document.createElement("canvas");
  canvas.className = "picture";
  canvas.setAttribute("role", "img");
  canvas.setAttribute("aria-labelledby", "picture-words");
  const old = area.querySelector("canvas.picture");
  if (old) {
    canvas.style.cssText = old.style.cssText;
    canvas.style.visibility = "hidden";
  }
  area.prepend(canvas);
  return canvas;
}

function ShowCanvas() {
  const canvases = area.querySelectorAll("canvas.picture");
  for (let i = 1; i < canvases.length; ++i) canvases[i].remove();
  canvases[0].style.visibility = "";
  return canvases[0];
}

function ShowFrame(frame) {
  if (page.busy === "press") {
    page.frame = frame;
    page.runs.seconds.length = page.runs.counts.length = frame.runsFrom;
    page.runs.seconds.push(...frame.seconds);
    page.runs.counts.push(...frame.counts);
  }
  zoom.ShowsWhole(ShowCanvas(), frame);
  Tell("plant-frame", { checkpoint: frame.checkpoint, width: frame.width, height: frame.height });
}

function ShowingGrowth() {
  page.showing = true;
  zoom.ShowsWhole(ShowCanvas(), page.settled);  // the growth is painted over the whole picture
  Tell("plant-showing", {});
}

// The worker's reply to a request that settles the picture: the picture shown, its words said.
function Settle(settled) {
  const rescaled = page.rescaling;
  page.rescaling = false;
  if (settled.ended) return;  // from a worker ended since
  page.showing = false;
  const was = page.busy;
  Busy(null);
  if (settled.failed) {
    Busy("failed");
    Tell("plant-settled", { was, failed: settled.failed });
    return Say(settled.failed);
  }
  page.settled = settled;
  page.frame = null;
  zoom.Settled(settled, ShowCanvas());
  SayWhatIsDrawn(settled.recipe);
  // A picture drawn again from a file or a link at the area's scale, whose size is not the area's,
  // may not map exactly there: drawn once more at the scale at which it does. Never after that
  // drawing itself, which may have kept the scale it had (a picture too large to draw again).
  if (was === "replay" && !rescaled && FittingScale(settled) !== settled.scale) page.rescale = true;
  ShowLinkInAddress(settled.link);
  if (settled.words) Say(settled.words);
  Tell("plant-settled", {
    was, result: settled.result, recipe: settled.recipe, width: settled.width, height: settled.height,
    logicalWidth: settled.logicalWidth, logicalHeight: settled.logicalHeight, scale: settled.scale,
  });
  RescaleWhenFree();
}

// The address holds the picture shown: its link's fragment in place of the one before, the query
// (?clock=, ?pace=) as it is, and no history entry for each press. A picture of no press leaves the
// address alone; one without a link (its recipe lost), or with one longer than the browser keeps,
// leaves it without a fragment, never with another picture's.
function ShowLinkInAddress(link) {
  if (typeof link !== "string") return;
  const bare = location.pathname + location.search;
  for (const address of [bare + link, bare]) {
    try {
      return history.replaceState(history.state, "", address);
    } catch {  // too long for this browser, or an address it will not change (a page opened from disk)
    }
  }
}

// The picture in words, changed only when a picture settles and only when they differ: a screen
// reader says each change of them once, never a frame's.
function SayWhatIsDrawn(recipe) {
  const words = PictureWords(recipe);
  if (pictureWords.textContent !== words) pictureWords.textContent = words;
}

function OnWorkerFailure(words, whileStarting) {
  Status("");
  if (!whileStarting && Drawing()) StopDrawing();
  else Busy("failed");
  Say(words);
}

// Stops a drawing at once: the worker is ended, and a new one goes on from the last frame shown,
// which is the picture a press stopped at that frame's checkpoint draws; the growth of a press
// that is drawn gives way to its picture. A redrawn picture that is stopped gives way to the
// picture before it, and a growth being saved to the picture it was drawn from.
function StopDrawing() {
  if (!Drawing()) return;
  if (page.showing) return link.SkipShowing();  // the press is drawn: its picture at once
  const settled = page.settled, frame = page.busy === "press" ? page.frame : null;
  link.End();
  if (!link.Start(FreshCanvas())) return Busy("failed");
  Busy("restore");
  const stopped = frame && { answer: page.answer, checkpoint: frame.checkpoint, seconds: page.runs.seconds, counts: page.runs.counts };
  page.restoring = link.Ask({
    type: "restore", width: settled.logicalWidth, height: settled.logicalHeight, scale: settled.scale,
    pixels: frame ? frame.pixels : settled.pixels,
    stateLow: frame ? frame.stateLow : settled.stateLow, stateHigh: frame ? frame.stateHigh : settled.stateHigh,
    recipe: settled.recipe, stopped,
  }).then(Settle);
}

async function Command1_Click() {
  if (page.busy === "restore") await page.restoring;  // a press right after a stop waits for it
  if (page.busy) return;  // a press while a drawing runs is ignored
  let typed = "";
  for (;;) {
    const answer = await AskForAnswer(typed);
    if (answer === null || page.busy) return;
    page.answer = answer;
    page.runs = { seconds: [], counts: [] };
    Busy("press");
    const reply = await link.Ask({ type: "press", answer, clock: page.clock, pace: page.pace });
    if (reply.pixels || reply.failed || reply.ended) return Settle(reply);  // drawn, as far as it went
    Busy(null);
    if (!reply.words) return;  // nothing to draw
    await Say(reply.words);
    typed = answer;
  }
}

// Ctrl+S: the picture as a PNG; Ctrl+Shift+S: its growth as an animated GIF. Either downloads.
function SavePicture(growth = false) {
  if (page.busy) return Drawing() ? Say(page.sayings.stillDrawing) : undefined;
  const name = SuggestedName(growth ? ".gif" : ".png");
  if (growth) Busy("growth");  // drawn again whole, twice: Escape or a hold stops it
  link.Ask({ type: growth ? "growth" : "save", name }).then(({ bytes, words, ended }) => {
    if (ended) return;  // stopped: the picture goes on in a new worker
    if (growth) Busy(null);
    if (bytes) {
      const anchor = document.createElement("a");
      anchor.href = URL.createObjectURL(new Blob([bytes], { type: growth ? "image/gif" : "image/png" }));
      anchor.download = name;
      anchor.click();
      setTimeout(() => URL.revokeObjectURL(anchor.href), 60000);
    }
    if (words) Say(words);  // not saved, or saved without its recipe
  });
}

function CopyPicture() {
  if (page.busy || !navigator.clipboard || typeof ClipboardItem === "undefined") return;
  const png = link.Ask({ type: "save", name: SuggestedName() }).then(({ bytes }) => new Blob([bytes], { type: "image/png" }));
  navigator.clipboard.write([new ClipboardItem({ "image/png": png })]).catch(() => {});
}

function SuggestedName(extension = ".png") {
  const now = new Date(), two = (n) => String(n).padStart(2, "0");
  return `plant-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
         `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}${extension}`;
}

// A picture dropped or opened, drawn again from its recipe at this screen's scale, as a link is,
// whatever screen it was saved on. The file goes to the worker as it is, a handle to its bytes: the
// worker looks at its size and signature and reads it there, so that even the largest file the
// page takes never holds the page's own thread.
function Redraw(file) {
  if (page.busy) return Drawing() ? Say(page.sayings.stillDrawing) : undefined;
  Busy("replay");
  link.Ask({ type: "replay", file, name: file.name, scale: page.area.scale }).then(Settle);
}

// A picture's link (opened, pasted or dropped as text) drawn again at the screen's scale, on a canvas
// of the link's area; one that does not read, or asks for more than the page draws, is said so.
function RedrawLink(text) {
  if (page.busy) return Drawing() ? Say(page.sayings.stillDrawing) : undefined;
  Busy("replay");
  link.Ask({ type: "replay", link: text, scale: page.area.scale }).then(Settle);
}

// The address's fragment as typed: a browser writes a blank or a letter outside ASCII as %XX, and
// the link's reader names the character itself.
function FragmentOfAddress() {
  try {
    return decodeURIComponent(location.hash);
  } catch {  // a lone "%": the reader says what is wrong as it stands
    return location.hash;
  }
}

// The first address of a text/uri-list: its lines, but comments and blanks.
function FirstAddress(uriList) {
  return (uriList || "").split(/\r?\n/).find((line) => line.trim() && !line.startsWith("#")) || "";
}

// L, or «Поделиться» in the menu: the page's address, which holds the picture's link, with the picture
// as a PNG (or its growth as a GIF) where the browser shares files. The file is named as Ctrl+S names it.
async function SharePicture(growth = false) {
  if (page.busy) return Drawing() ? Say(page.sayings.stillDrawing) : undefined;
  let file = null;
  if (SharesFiles()) {
    const name = SuggestedName(growth ? ".gif" : ".png");
    if (growth) Busy("growth");  // drawn again whole, twice: Escape or a hold stops it
    const { bytes, ended } = await link.Ask({ type: growth ? "growth" : "save", name });
    if (ended) return;  // stopped: the picture goes on in a new worker
    if (growth) Busy(null);
    if (bytes) file = new File([bytes], name, { type: growth ? "image/gif" : "image/png" });
  }
  const words = await Share(location.href, file);
  if (words) Say(words);
}

function CurrentArea() {
  return AreaFor({ width: window.innerWidth, height: window.innerHeight },
                 { width: window.screen.availWidth || 0, height: window.screen.availHeight || 0 },
                 window.devicePixelRatio || 1);
}

// The view turned or was resized, or the screen's pixel ratio changed: the button goes to its place,
// and a picture at another scale is drawn again at the new one, from its recipe, once the worker is
// free. What is drawn is kept either way.
function Relayout() {
  const area = CurrentArea();
  PlaceButton(button, area.fit);
  PlaceStatus(status, button, area.fit);
  if (!page.area) return;
  if (area.scale === page.area.scale) return zoom.Relayout();
  page.area = area;
  page.rescale = true;
  RescaleWhenFree();
}

// The scale for the picture on this screen: the area's, or a little less where the picture's own size
// would not map exactly at it.
function FittingScale(picture) {
  return ScaleFor(picture.logicalWidth, picture.logicalHeight, page.area.scale, window.devicePixelRatio || 1);
}

function RescaleWhenFree() {
  if (!page.rescale || page.busy || !page.settled) return;
  page.rescale = false;
  const scale = FittingScale(page.settled);
  if (scale === page.settled.scale) return zoom.Relayout();  // the picture stays; a zoom fits the new screen
  page.rescaling = true;
  Busy("replay");
  link.Ask({ type: "rescale", width: page.settled.logicalWidth, height: page.settled.logicalHeight, scale }).then(Settle);
}

// Where there is no keyboard: a hold on the picture stops a drawing, or else offers to keep the
// picture or open one; so does the mouse's context menu.
function OfferMenu() {
  if (Drawing()) return StopDrawing();
  if (page.busy) return;
  document.querySelector('#menu button[value="share-growth"]').hidden = !SharesFiles();
  ShowMenu().then((choice) => {
    if (choice === "share") SharePicture();
    else if (choice === "share-growth") SharePicture(true);
    else if (choice === "save") SavePicture();
    else if (choice === "growth") SavePicture(true);
    else if (choice === "open") openFile.click();
  });
}

// Keys by their place on the keyboard, so that Ctrl+S and Ctrl+C work in any layout.
function OnKey(event) {
  const withControl = event.ctrlKey || event.metaKey;
  const saving = withControl && event.code === "KeyS", copying = withControl && event.code === "KeyC";
  if (saving) event.preventDefault();  // never the browser's own "save page"
  if (document.querySelector("dialog[open]")) return;
  if (event.key === "Escape") StopDrawing();
  else if (saving) SavePicture(event.shiftKey);
  else if (copying) {
    event.preventDefault();
    CopyPicture();
  } else if (event.code === "KeyL" && !withControl && !event.altKey) SharePicture();
  else if (!withControl && !event.altKey && Zoomable()) {
    if (event.key === "0") zoom.Whole();
    else if (event.key === "+" || event.key === "=") zoom.ZoomIn();
    else if (event.key === "-") zoom.ZoomOut();
  }
}

// The picture zooms while the worker is free and no dialog waits: a drawing shows it whole.
function Zoomable() {
  return !page.busy && !!page.settled && !document.querySelector("dialog[open]");
}

async function Open() {
  Status(kWords.loading);
  if (!link.Start(FreshCanvas())) return Busy("failed");
  page.area = CurrentArea();
  const { width, height, scale } = page.area;
  const address = new URLSearchParams(location.search);
  const opened = await link.Ask({ type: "open", width, height, scale, clock: address.get("clock"), pace: address.get("pace") });
  page.clock = opened.clock ?? null;
  page.pace = opened.pace ?? null;
  page.sayings = opened.sayings || {};
  link.sayings = page.sayings;
  Status(matchMedia("(pointer: coarse)").matches ? kWords.touchHint : "", 8000);
  Settle(opened);
  // An address with a link draws its picture at once, and the page goes on from it.
  if (!opened.failed && location.hash.length > 1) RedrawLink(FragmentOfAddress());
}

button.addEventListener("click", Command1_Click);
new HoldGesture(area, { onHold: OfferMenu, ignore: button });
new ZoomGesture(area, {
  allowed: Zoomable, begin: () => zoom.Begin(), move: (start, now, factor) => zoom.Move(start, now, factor),
  end: () => zoom.End(), doubleTap: (at) => zoom.DoubleTap(at), ignore: button,
});
area.addEventListener("contextmenu", (event) => {
  event.preventDefault();
  if (event.target !== button) OfferMenu();
});
openFile.addEventListener("change", () => {
  if (openFile.files[0]) Redraw(openFile.files[0]);
  openFile.value = "";
});
document.addEventListener("keydown", OnKey);
// The picture as painted, for whoever asks (the tests): a PNG of the canvas's own pixels.
document.addEventListener("plant-look", () => {
  link.Ask({ type: "look" }).then(({ bytes }) => Tell("plant-looked", { bytes }));
});
document.addEventListener("dragover", (event) => event.preventDefault());
document.addEventListener("drop", (event) => {
  event.preventDefault();
  const file = event.dataTransfer.files[0];
  if (file) return Redraw(file);
  const text = FirstAddress(event.dataTransfer.getData("text/uri-list")) || event.dataTransfer.getData("text/plain");
  if (text) RedrawLink(text);
});
// A link pasted anywhere on the page but into a dialog's field.
document.addEventListener("paste", (event) => {
  if (document.querySelector("dialog[open]")) return;
  const text = event.clipboardData && event.clipboardData.getData("text/plain");
  if (!text) return;
  event.preventDefault();
  RedrawLink(text);
});
// A link put into the address of the page already open (typed, or followed from the page itself)
// only changes its fragment: drawn as if opened. The page's own replaceState fires no such event.
window.addEventListener("hashchange", () => {
  if (location.hash.length > 1) RedrawLink(FragmentOfAddress());
});
window.addEventListener("resize", Relayout);
// A pixel ratio that changes without a resize (a browser zoom, the window moved to another screen)
// redraws too: a query on the ratio now, asked again at each new one.
function WatchPixelRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener("change", () => {
    Relayout();
    WatchPixelRatio();
  }, { once: true });
}
WatchPixelRatio();
PlaceButton(button, CurrentArea().fit);
Open();
// Served, the page keeps its files for use without a network and can be installed as an app; as
// one file opened from disk it has all it needs already.
if ("serviceWorker" in navigator && location.protocol !== "file:" && !document.getElementById("worker-source")) {
  navigator.serviceWorker.register("sw.js").catch(() => {});
}
