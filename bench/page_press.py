"""Times a press in the page (headless Chromium, the page served on 127.0.0.1) against the native
renderer drawing the same picture, a dropped picture whose recipe holds a million clock runs
against plant-render --replay, and the view of a phone's picture zoomed in that the page draws
sharp when a gesture ends against plant-render --view; and weighs the page's files. Beside `make
bench`; run by `make bench-page`.

Usage: page_press.py PAGE_DIR PLANT_RENDER
"""
import math
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser_session import chromium, served, wait_for  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

RUNS = 7
MEASURE = """
  window.took = null;
  const question = document.getElementById('question');
  question.addEventListener('close', () => {
    const answered = performance.now();
    document.addEventListener('plant-settled', (event) => {
      window.took = performance.now() - answered;
      window.settled = event.detail;
    }, { once: true });
  }, { once: true });"""


def page_press_seconds(driver, url, answer, again=False):
    """From the answer to the whole picture shown, for the first press after the page opened (once
    its worker has warmed, as it has long before a person answers), or for a second press."""
    if not again:
        driver.get(url + "?clock=43200.25")
        wait_for(lambda: driver.execute_script("return document.body.dataset.busy === '' && "
                                               "document.body.dataset.warm === 'yes'"), 30, "the page")
    driver.execute_script(MEASURE)
    driver.find_element(By.ID, "Command1").click()
    driver.find_element(By.ID, "answer").send_keys(answer + Keys.ENTER)
    return wait_for(lambda: driver.execute_script("return window.took"), 120, "the drawing") / 1000


def million_runs_picture(plant_render, work):
    """A picture whose recipe holds a million clock runs: the 1,010,835 readings of 45 crowns,
    alternating between two values so that no two runs merge."""
    source = os.path.join(work, "45.png")
    subprocess.run([plant_render, "--quiet", "--answer", "45", "--clock", "43200.25", "--size", "800x560",
                    "--output", source], check=True)
    runs, readings = 1_000_000, 1_010_835
    counts = [1] * (runs - 1) + [readings - (runs - 1)]
    lines = ["plant recipe 1", "program plant-render 1.0.0", "canvas 800x560 scale 1", "press 45 drawn"]
    for first in range(0, runs, 64):
        lines.append("clock " + " ".join(f"{('43200.25', '43200.26')[i % 2]}*{counts[i]}"
                                         for i in range(first, min(runs, first + 64))))
    text = ("\n".join(lines) + "\n").encode()
    with open(source, "rb") as file:
        png = file.read()
    out, at = [png[:8]], 8
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        whole, data = png[at:at + 12 + length], png[at + 8:at + 8 + length]
        at += 12 + length
        if kind in (b"tEXt", b"zTXt") and data.startswith(b"plant recipe\0"):
            recipe = b"plant recipe\0\0" + zlib.compress(text)
            whole = struct.pack(">I", len(recipe)) + b"zTXt" + recipe + struct.pack(">I", zlib.crc32(b"zTXt" + recipe))
        out.append(whole)
    path = os.path.join(work, "million-runs.png")
    with open(path, "wb") as file:
        file.write(b"".join(out))
    return path


def page_replay_seconds(driver, url, path):
    """From the drop to the picture drawn again, on a freshly opened page whose worker has warmed."""
    driver.get(url + "?clock=43200.25")
    wait_for(lambda: driver.execute_script("return document.body.dataset.busy === '' && "
                                           "document.body.dataset.warm === 'yes'"), 30, "the page")
    driver.execute_script("""
        const chooser = document.createElement("input");
        chooser.type = "file";
        chooser.id = "drop-source";
        document.body.append(chooser);""")
    driver.find_element(By.ID, "drop-source").send_keys(path)
    driver.execute_script("""
        window.took = null;
        const carried = new DataTransfer();
        carried.items.add(document.getElementById("drop-source").files[0]);
        const dropped = performance.now();
        document.addEventListener('plant-settled', () => { window.took = performance.now() - dropped; }, { once: true });
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: carried, bubbles: true, cancelable: true }));""")
    return wait_for(lambda: driver.execute_script("return window.took"), 300, "the redrawing") / 1000


def native_replay_seconds(plant_render, path, *output):
    started = time.monotonic()
    subprocess.run([plant_render, "--quiet", "--replay", path, *output], check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - started


def pinch(driver, at, factor):
    """Two fingers 80 CSS pixels apart about `at`, spread to `factor` times as far, and lifted."""
    for step in range(11):
        spread = 40 * (1 + (factor - 1) * step / 10)
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": "touchStart" if step == 0 else "touchMove",
            "touchPoints": [{"x": at[0] - spread, "y": at[1], "id": 0}, {"x": at[0] + spread, "y": at[1], "id": 1}]})
        time.sleep(0.03)
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def page_view_seconds(driver, url):
    """On a phone held upright (390 x 844 at a pixel ratio of 3), after a press answered with 2: a
    pinch three times deeper, then back to the whole, again and again; each time how long the view
    (the screen's 1170 x 2532 device pixels) took from the fingers' lift to the canvas, as the page
    tells it. Returns those times, the page's picture and the last view."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    driver.get(url + "?clock=43200.25")
    wait_for(lambda: driver.execute_script("return document.body.dataset.busy === '' && "
                                           "document.body.dataset.warm === 'yes'"), 30, "the page")
    driver.execute_script(MEASURE)
    driver.find_element(By.ID, "Command1").click()
    driver.find_element(By.ID, "answer").send_keys("2" + Keys.ENTER)
    wait_for(lambda: driver.execute_script("return window.took"), 120, "the drawing")
    driver.execute_script("""
        window.views = [];
        document.addEventListener('plant-view', (event) => window.views.push(event.detail));""")
    times = []
    for run in range(RUNS):
        for deeper in (True, False):
            count = driver.execute_script("return window.views.length")
            if deeper:
                pinch(driver, (150 + 10 * run, 300 + 20 * run), 3)  # about a point that moves, so that no view repeats
            else:
                ActionChains(driver).send_keys("0").perform()
            shown = wait_for(lambda: driver.execute_script("return window.views")[count:], 60, "the view")[0]
            if deeper:
                times.append(shown["sinceGestureEnded"] / 1000)
                view = shown["view"]
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    return times, driver.execute_script("return window.settled"), view


def native_view_seconds(plant_render, settled, view, output):
    """plant-render --view drawing the same view of the same picture, whole process."""
    started = time.monotonic()
    subprocess.run([plant_render, "--quiet", "--answer", "2", "--clock", "43200.25",
                    "--size", f"{settled['logicalWidth']}x{settled['logicalHeight']}", "--scale", repr(view["scale"]),
                    "--view", f"{view['left']},{view['top']},{view['width']}x{view['height']}", "--output", output],
                   check=True)
    return time.monotonic() - started


def native_seconds(plant_render, answer, size, output):
    started = time.monotonic()
    subprocess.run([plant_render, "--quiet", "--answer", answer, "--clock", "43200.25", "--size", size,
                    "--output", output], check=True)
    return time.monotonic() - started


def main():
    page_dir, plant_render = sys.argv[1:3]
    served_files = [name for name in os.listdir(page_dir) if name != "plant.html"]
    weight = sum(os.path.getsize(os.path.join(page_dir, name)) for name in served_files)
    print(f"build/web: {weight / 1e6:.2f} MB in {len(served_files)} files, and plant.html "
          f"{os.path.getsize(os.path.join(page_dir, 'plant.html')) / 1e6:.2f} MB")
    with tempfile.TemporaryDirectory(prefix="plant-bench-") as work, served(page_dir) as url, chromium(work) as driver:
        second = []
        for _ in range(RUNS):
            page_press_seconds(driver, url, "1")
            second.append(page_press_seconds(driver, url, "1", again=True))
        print(f"answer  1, a second press on the same page: {statistics.median(second) * 1000:6.0f} ms "
              f"({min(second) * 1000:.0f}-{max(second) * 1000:.0f}), medians of {RUNS}")
        for answer in ("1", "10", "1000"):
            page = [page_press_seconds(driver, url, answer) for _ in range(RUNS if answer != "1000" else 3)]
            size = "x".join(str(n) for n in driver.execute_script("return [window.settled.logicalWidth, window.settled.logicalHeight]"))
            native = [native_seconds(plant_render, answer, size, os.path.join(work, "x.png"))
                      for _ in range(RUNS if answer != "1000" else 3)]
            print(f"answer {answer:>2} on {size}: the page {statistics.median(page) * 1000:6.0f} ms "
                  f"(answer to whole picture; {min(page) * 1000:.0f}-{max(page) * 1000:.0f}), "
                  f"plant-render {statistics.median(native) * 1000:5.0f} ms (whole process, to PNG), "
                  f"medians; the page / plant-render: {statistics.median(page) / statistics.median(native):.2f}")
        page, settled, view = page_view_seconds(driver, url)
        native = [native_view_seconds(plant_render, settled, view, os.path.join(work, "view.png")) for _ in range(RUNS)]
        print(f"a view zoomed 3 times on a phone, {view['width']}x{view['height']} at scale {view['scale']:.4f}: "
              f"the page {statistics.median(page) * 1000:5.0f} ms (fingers' lift to canvas; "
              f"{min(page) * 1000:.0f}-{max(page) * 1000:.0f}), plant-render --view {statistics.median(native) * 1000:5.0f} ms "
              f"(whole process, to PNG), medians of {RUNS}; the page / plant-render: "
              f"{statistics.median(page) / statistics.median(native):.2f}")
        path = million_runs_picture(plant_render, work)
        page = [page_replay_seconds(driver, url, path) for _ in range(3)]
        digest = [native_replay_seconds(plant_render, path, "--digest") for _ in range(3)]
        png = [native_replay_seconds(plant_render, path, "--output", os.path.join(work, "x.png")) for _ in range(3)]
        print(f"a recipe of a million clock runs dropped: the page {statistics.median(page) * 1000:6.0f} ms "
              f"(drop to picture; {min(page) * 1000:.0f}-{max(page) * 1000:.0f}), plant-render --replay "
              f"{statistics.median(digest) * 1000:5.0f} ms with --digest, {statistics.median(png) * 1000:5.0f} ms to PNG "
              f"(whole process), medians of 3; the page / plant-render --digest: "
              f"{statistics.median(page) / statistics.median(digest):.2f}")


if __name__ == "__main__":
    main()
