"""The page sharp at every device pixel ratio: the canvas's CSS size is always a whole number of CSS
pixels, the one size Chromium shows one canvas pixel to a device pixel at at any ratio (a canvas of
2047 device pixels at a ratio of 2, 1023.5 CSS pixels, is resampled into hundreds of colours).

First the layout's rule over a sweep of thousands of views at ratios 1.25, 1.5, 2, 2.625, 2.75 and 3,
run in Chromium from the page's own module; then the page itself at a sample of those views, a
press answered 2 on each, whose screenshot of the canvas holds the palette's colours only; then
pictures of other sizes than the area's, after the screen turned or from another screen.

Usage: page_sharp.py PAGE_DIR PLANT_RENDER WORK_DIR
"""
import os
import random
import re
import subprocess
import sys
import time

from browser_session import chromium, own_work_directory, rgb_of_png, served, wait_for
from page_driver import PALETTE, Checks, canvas_png, drop, idle, opened, press, renderer_png, screenshot_of_picture, settles

PAGE_DIR, PLANT_RENDER, WORK_DIR = sys.argv[1:4]
RATIOS = [1.25, 1.5, 2, 2.625, 2.75, 3]
# The fewest CSS pixels a whole number of device pixels takes at each ratio: what a side may give up.
STEP = {1.25: 4, 1.5: 2, 2: 1, 2.625: 8, 2.75: 4, 3: 1}
check = Checks()

RULE = """
const [ratios, steps, done] = arguments;
import("./layout.js").then(({ AreaFor }) => {
  const found = { views: 0, faults: [], short: {}, fitLost: {} };
  for (const ratio of ratios) {
    found.short[ratio] = 0;
    found.fitLost[ratio] = 0;
    for (let width = 240; width <= 1500; width += 7) {
      for (let height = 240; height <= 1200; height += 11) {
        ++found.views;
        const view = { width, height }, area = AreaFor(view, view, ratio);
        const css = [area.width, area.height].map((side) => Math.round(side * area.scale) / ratio);
        const short = Math.max(width - css[0], height - css[1]);
        const fault = (why) => found.faults.length < 5 && found.faults.push({ view, ratio, area, css, why });
        if (!css.every(Number.isInteger)) fault("a side is no whole CSS pixel");
        if (area.width < 800 || area.height < 560) fault("fewer logical pixels than the window's client area");
        if (area.fit === 1) {
          // The canvas covers the view at the screen's ratio, but for less than a whole pixel's step.
          if (area.scale !== ratio || short >= steps[ratio]) fault("a large view not covered at its ratio");
          continue;
        }
        const fitLost = 1 - area.fit / Math.min(width / 800, height / 560);
        if (css[0] > width || css[1] > height) fault("past the view");
        if (short > 16 || fitLost > 0.04) fault("far short of the view");
        found.short[ratio] = Math.max(found.short[ratio], short);
        found.fitLost[ratio] = Math.max(found.fitLost[ratio], fitLost);
      }
    }
  }
  done(found);
});"""


def the_rule_over_a_sweep(driver, url):
    """Every view from 240 to 1500 CSS pixels wide and 240 to 1200 high in steps of 7 and 11."""
    driver.get(url + "layout.js")  # the module alone, from the page's own address
    found = driver.execute_async_script(RULE, RATIOS, {str(r): s for r, s in STEP.items()})
    check(not found["faults"], f"over {found['views']} views at ratios {RATIOS}, every side of the canvas is a whole "
                               f"number of CSS pixels, at least 800x560 logical, within the view and short of it by "
                               f"no more than 16 CSS pixels, at a scale no more than 4 % below the view's fit "
                               f"({found['faults'] or 'no view otherwise'})")
    print("        CSS pixels short of the view at most:", found["short"])
    print("        scale below the fit at most:", {ratio: f"{lost:.2%}" for ratio, lost in found["fitLost"].items()})


def palette_only(png, width, height):
    """The colours off the palette in the top left `width` x `height` pixels of a PNG."""
    listed = subprocess.run(["convert", "png:-", "-crop", f"{width}x{height}+0+0", "+repage", "-unique-colors",
                             "-depth", "8", "txt:-"], input=png, capture_output=True, check=True).stdout.decode()
    colours = set()
    for line in listed.splitlines()[1:]:
        rgb = line.split("(", 1)[1].split(")", 1)[0]
        colours.add(tuple(round(float(n)) for n in rgb.split(",")[:3]))
    return colours - PALETTE


def views_to_show():
    """A sample of views at each ratio, the same at every run: phones upright and turned, tablets,
    windows; and the tablet at a ratio of 2 that was resampled."""
    chosen = random.Random(2047)
    views = [(768, 1024, 2), (844, 390, 3), (412, 915, 2.625)]
    for ratio in RATIOS:
        views += [(chosen.randrange(300, 1000), chosen.randrange(300, 1000), ratio) for _ in range(4)]
    return views


def the_page_at_a_sample(driver, url):
    strange_views = []
    started = time.monotonic()
    views = views_to_show()
    for width, height, ratio in views:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True})
        opened(driver, url + "?clock=43200.25")
        press(driver, "2")
        driver.execute_script("document.getElementById('status').hidden = true;"
                              "document.getElementById('Command1').style.visibility = 'hidden';")
        box = driver.execute_script("const r = document.querySelector('canvas.picture').getBoundingClientRect();"
                                    "return [Math.min(r.width, innerWidth), Math.min(r.height, innerHeight)]")
        strange = palette_only(screenshot_of_picture(driver), round(box[0] * ratio), round(box[1] * ratio))
        if strange:
            strange_views.append(f"{width}x{height} at {ratio}: {len(strange)} colours off the palette")
    check(not strange_views, f"{len(views)} views, answer 2 pressed on each: every screenshot of the canvas holds the "
                             f"palette's colours only ({strange_views or 'none off it'}; {time.monotonic() - started:.0f} s)")


def other_sizes_than_the_areas(driver, url):
    """A picture whose size is not the area's: one drawn before the phone turned, drawn again at
    the new scale; one saved on a phone, dropped on a laptop at 125 %. Each is drawn at a scale at
    which both its sides are whole CSS pixels, as plant-render --replay draws it there, and its
    screenshot holds the palette's colours only."""
    faults = []
    for before, after in [((390, 844, 3), (844, 390, 3)), ((412, 915, 2.625), (915, 412, 2.625))]:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": before[0], "height": before[1], "deviceScaleFactor": before[2], "mobile": True})
        opened(driver, url + "?clock=43200.25")
        press(driver, "2")
        count, scale = settles(driver), driver.execute_script("return window.settled.scale")
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": after[0], "height": after[1], "deviceScaleFactor": after[2], "mobile": True})
        wait_for(lambda: settles(driver) > count and idle(driver), 30, "the picture drawn again for the turned screen")
        faults += sharp_and_exact(driver, f"turned from {before[0]}x{before[1]} to {after[0]}x{after[1]} at {after[2]}")

    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 1280, "height": 800, "deviceScaleFactor": 1.25, "mobile": False})
    opened(driver, url + "?clock=43200.25")
    saved = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "2", "--clock", "1234.5", "--size", "800x1731",
                         "--scale", "1.4625")
    drop(driver, "from-a-phone.png", saved)
    faults += sharp_and_exact(driver, "a phone's 800x1731 picture on a 1280x800 page at 1.25", saved)
    check(not faults, f"pictures of other sizes than the area's are drawn sharp and exact ({faults or 'none otherwise'})")


def sharp_and_exact(driver, what, replayed=None):
    """What is wrong with the picture shown: sides not whole CSS pixels, pixels not plant-render's
    at its scale, or colours off the palette on the screen."""
    settled = driver.execute_script("return window.settled")
    ratio = driver.execute_script("return devicePixelRatio")
    faults = []
    css = driver.execute_script("const c = document.querySelector('canvas.picture'); return [c.style.width, c.style.height]")
    if not all(re.fullmatch(r"\d+px", side) for side in css):
        faults.append(f"{what}: shown at {css}")
    if replayed is None:
        reference = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "2", "--clock", "43200.25", "--scale",
                                 repr(settled["scale"]), "--size", f"{settled['logicalWidth']}x{settled['logicalHeight']}")
    else:
        path = os.path.join(WORK_DIR, "replayed.png")
        with open(path, "wb") as file:
            file.write(replayed)
        reference = renderer_png(PLANT_RENDER, WORK_DIR, "--replay", path, "--scale", repr(settled["scale"]))
    if rgb_of_png(reference) != rgb_of_png(canvas_png(driver)):
        faults.append(f"{what}: not plant-render's at scale {settled['scale']}")
    driver.execute_script("document.getElementById('status').hidden = true;"
                          "document.getElementById('Command1').style.visibility = 'hidden';")
    width, height = driver.execute_script("return [innerWidth, innerHeight]")
    strange = palette_only(screenshot_of_picture(driver), round(width * ratio), round(height * ratio))
    if strange:
        faults.append(f"{what}: {len(strange)} colours off the palette")
    print(f"        {what}: drawn at scale {settled['scale']}, shown at {css}")
    return faults


def main():
    own_work_directory(WORK_DIR)
    with served(PAGE_DIR) as url, chromium(WORK_DIR) as driver:
        the_rule_over_a_sweep(driver, url)
        the_page_at_a_sample(driver, url)
        other_sizes_than_the_areas(driver, url)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
