// The page's one link to its drawing worker: requests with ids, each answered by one reply with
// the same id; frames of a drawing as they come. The worker draws the picture itself, into the
// page's canvas handed to it (an OffscreenCanvas), so that no frame is copied or expanded here.
// Ending the worker (to stop a drawing at once) needs a fresh canvas for the next one.

const kStartWords = {
  fromFile: "Страница открыта из файла, а в таком виде браузер не запускает её рисование. Откройте plant.html — " +
            "страницу одним файлом — или опубликуйте папку на веб-сервере.",
  noModule: "Не удалось загрузить модуль рисования (plant.js, plant.wasm): рисовать нечем. Проверьте, что все файлы " +
            "страницы лежат рядом, и обновите страницу.",
  noWorker: "Браузер не запустил рисование страницы: ",
};

export class WorkerLink {
  constructor({ onFrame, onFailure, onShowing }) {
    this.onFrame = onFrame;        // (frame) for every frame of a drawing
    this.onShowing = onShowing;    // () when the growth of a drawn press begins to show
    this.onFailure = onFailure;    // (words, whileStarting) when the worker cannot go on
    this.requests = new Map();     // id -> resolve
    this.nextId = 1;
    this.worker = null;
    this.started = false;          // this worker's module has loaded
    this.sayings = {};             // the module's words, once it has given them
  }

  // A new worker; `canvas` (a fresh <canvas>) becomes its surface where the browser allows.
  // Returns false, having said why, when no worker can be had.
  Start(canvas) {
    for (const resolve of this.requests.values()) resolve({ ended: true });  // an ended worker answers nothing more
    this.requests.clear();
    this.started = false;
    try {
      this.worker = new Worker(WorkerAddress());
    } catch (error) {
      this.onFailure(location.protocol === "file:" ? kStartWords.fromFile : kStartWords.noWorker + error.message, true);
      return false;
    }
    this.worker.onmessage = ({ data }) => this.OnMessage(data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      const words = this.started ? WorkerErrorWords(event.message, this.sayings) : kStartWords.noWorker + event.message;
      this.onFailure(words, !this.started);
    };
    this.surface = null;
    if (canvas && canvas.transferControlToOffscreen) this.surface = canvas.transferControlToOffscreen();
    return true;
  }

  End() {
    if (this.worker) this.worker.terminate();
    this.worker = null;
  }

  // Ends the showing of a growth at once: its press's reply comes with the finished picture.
  SkipShowing() {
    if (this.worker) this.worker.postMessage({ skipShowing: true });
  }

  // Sends one request; its reply comes back with the same id. The first request hands the worker
  // its surface.
  Ask(request, transfer = []) {
    if (!this.worker) return Promise.resolve({ ended: true });
    const id = this.nextId++;
    if (this.surface) {
      request = { ...request, surface: this.surface };
      transfer = [...transfer, this.surface];
      this.surface = null;
    }
    return new Promise((resolve) => {
      this.requests.set(id, resolve);
      this.worker.postMessage({ id, request }, transfer);
    });
  }

  OnMessage({ id, reply, frame, startFailed, ready, warmed, showing }) {
    if (startFailed) return this.onFailure(kStartWords.noModule, true);
    if (ready) return void (this.started = true);
    if (warmed) return void (document.body.dataset.warm = "yes");  // for the benchmark, which presses as soon as it may
    if (frame) return this.onFrame(frame);
    if (showing) return this.onShowing();
    const resolve = this.requests.get(id);
    this.requests.delete(id);
    if (resolve) resolve(reply);
  }
}

// The worker's script: beside the page, or inside it when the page is one file.
function WorkerAddress() {
  const inline = document.getElementById("worker-source");
  if (!inline) return "worker.js";
  return URL.createObjectURL(new Blob([inline.textContent], { type: "text/javascript" }));
}

// What ended a worker that had started, by its cause: memory only where the browser says so.
function WorkerErrorWords(message, sayings) {
  if (/memory|allocation/i.test(message || "")) return sayings.outOfMemory;
  return `${sayings.interrupted}\nРисование страницы остановилось с ошибкой браузера: ${message || "без описания"}.`;
}
