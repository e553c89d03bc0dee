"""A person's hands on the page, for the browser tests: presses answered, pictures looked at as
the worker painted them, and the page's own events counted."""
import base64
import os
import struct
import subprocess
import zlib

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser_session import wait_for

# The colours a picture is drawn in (src/canvas/palette.h): anything else on screen was resampled.
PALETTE = {(255, 255, 255), (0, 0, 0), (0, 128, 0), (0, 255, 0), (255, 255, 0), (128, 0, 0), (255, 0, 0),
           (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192), (128, 128, 128),
           (0, 0, 255), (255, 0, 255), (0, 255, 255)}

LISTEN = """
    window.settledCount = 0;
    document.addEventListener('plant-settled', (event) => { ++window.settledCount; window.settled = event.detail; });
    document.addEventListener('plant-frame', (event) => { window.checkpoint = event.detail.checkpoint; });
    document.addEventListener('plant-showing', () => { window.showing = true; });"""


# What the page's own thread does that would copy or paint a picture, or read a file: calls to the
# canvas's pixels, to a file's bytes, and copies of large typed arrays, counted by name from here on.
# A count, not a clock, so that a busy machine cannot change it.
WATCH_MAIN_THREAD = """
    window.mainThreadWork = {};
    const tell = (name) => { window.mainThreadWork[name] = (window.mainThreadWork[name] || 0) + 1; };
    const watch = (owner, names, large = () => true) => {
      for (const name of names) {
        const original = owner.prototype ? owner.prototype[name] : owner[name];
        if (!original || original.watched) continue;
        const watched = function (...args) {
          if (large.call(this, ...args)) tell(name);
          return original.apply(this, args);
        };
        watched.watched = true;
        if (owner.prototype) owner.prototype[name] = watched;
        else owner[name] = watched;
      }
    };
    watch(CanvasRenderingContext2D, ["getImageData", "putImageData", "drawImage", "createImageData"]);
    watch(HTMLCanvasElement, ["getContext", "toBlob", "toDataURL"]);
    watch(window, ["createImageBitmap"]);
    watch(Blob, ["arrayBuffer", "slice", "text", "stream"]);
    watch(FileReader, ["readAsArrayBuffer", "readAsBinaryString", "readAsDataURL", "readAsText"]);
    const kLarge = 1 << 16;  // elements: far less than a canvas, far more than a frame's clock runs
    watch(Object.getPrototypeOf(Uint8Array), ["set"], function (source) { return (source?.length || 0) >= kLarge; });
    watch(Object.getPrototypeOf(Uint8Array), ["slice"], function (start = 0, end = this.length) { return end - start >= kLarge; });"""


def main_thread_work(driver):
    """What the page's thread did since WATCH_MAIN_THREAD, by name; empty when it did none of it."""
    return driver.execute_script("return window.mainThreadWork")


def opened(driver, url, seconds=30):
    """Opens the page and waits until it is ready for a press."""
    driver.get(url)
    driver.execute_script(LISTEN)
    wait_for(lambda: driver.execute_script("return document.body.dataset.busy === ''"), seconds, "the page")


def settles(driver):
    return driver.execute_script("return window.settledCount")


def idle(driver):
    return driver.execute_script("return document.body.dataset.busy === ''")


def press(driver, answer, wait=True):
    """Presses СТАРТ and answers; waits for the drawing to end if asked."""
    before = settles(driver)
    driver.find_element(By.ID, "Command1").click()
    wait_for(lambda: driver.execute_script("return document.getElementById('question').open"), 5, "the dialog")
    driver.find_element(By.ID, "answer").send_keys(answer + Keys.ENTER)
    if wait:
        wait_for(lambda: settles(driver) > before and idle(driver), 60, "the drawing")


def drop(driver, name, data):
    """Drops a file onto the page, as a person drags one there."""
    before = settles(driver)
    driver.execute_script("""
        const bytes = Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0));
        const carried = new DataTransfer();
        carried.items.add(new File([bytes], arguments[0], { type: "image/png" }));
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: carried, bubbles: true, cancelable: true }));""",
                          name, base64.b64encode(data).decode())
    wait_for(lambda: settles(driver) > before and driver.execute_script("return document.body.dataset.busy === ''"), 60, "the redrawing")


def canvas_png(driver):
    """The canvas's pixels exactly as the worker painted them, as a PNG."""
    encoded = driver.execute_async_script("""
        const done = arguments[0];
        document.addEventListener("plant-looked", (event) => {
          let text = "";
          for (const byte of event.detail.bytes) text += String.fromCharCode(byte);
          done(btoa(text));
        }, { once: true });
        document.dispatchEvent(new CustomEvent("plant-look"));""")
    return base64.b64decode(encoded)


def screenshot_of_picture(driver, seconds=10):
    """A screenshot once the picture is on it: the worker paints the canvas off the page's thread, and
    the screen may show it blank for a frame or two after the press settles."""
    def shown():
        png = driver.get_screenshot_as_png()
        colours = subprocess.run(["convert", "png:-", "-format", "%k", "info:"], input=png, capture_output=True, check=True)
        return png if int(colours.stdout) > 1 else None
    return wait_for(shown, seconds, "the picture on screen")


def logical_size(driver):
    return driver.execute_script("return [window.settled.logicalWidth, window.settled.logicalHeight]")


class Checks:
    """What a test found: each check said as it is made, and the exit status at the end."""

    def __init__(self):
        self.passed = self.failed = 0

    def __call__(self, condition, what):
        print(("ok:     " if condition else "FAILED: ") + what, flush=True)
        if condition:
            self.passed += 1
        else:
            self.failed += 1

    def status(self):
        print(f"{self.passed} passed, {self.failed} failed")
        return 1 if self.failed else 0


def renderer_png(plant_render, work_dir, *arguments):
    """The PNG plant-render draws with these arguments, as bytes."""
    output = os.path.join(work_dir, "renderer.png")
    subprocess.run([plant_render, "--quiet", "--output", output, *arguments], check=True)
    with open(output, "rb") as file:
        return file.read()


def recipe_of(png):
    """The recipe text a PNG carries, from its tEXt or zTXt chunk."""
    at = 8
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        data = png[at + 8:at + 8 + length]
        at += 12 + length
        keyword, _, rest = data.partition(b"\0")
        if keyword == b"plant recipe":
            return (zlib.decompress(rest[1:]) if kind == b"zTXt" else rest).decode()
    raise AssertionError("no recipe")
