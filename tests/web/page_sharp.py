"""The page sharp at every device pixel ratio: the canvas's CSS size is always a whole number of CSS
pixels, the one size Chromium shows one canvas pixel to a device pixel at at any ratio (a canvas of
2047 device pixels at a ratio of 2, 1023.5 CSS pixels, is resampled into hundreds of colours).

First the layout's rule over a sweep of thousands of views at ratios 1.25, 1.5, 2, 2.625, 2.75 and 3,
run in Chromium from the page's own module; then the page itself at a sample of those views, a
press answered 2 on each, whose screenshot of the canvas holds the palette's colours only.

Usage: page_sharp.py PAGE_DIR PLANT_RENDER WORK_DIR
"""
import random
import subprocess
import sys
import time

from browser_session import chromium, own_work_directory, served
from page_driver import PALETTE, Checks, opened, press, screenshot_of_picture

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


def main():
    own_work_directory(WORK_DIR)
    with served(PAGE_DIR) as url, chromium(WORK_DIR) as driver:
        the_rule_over_a_sweep(driver, url)
        the_page_at_a_sample(driver, url)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
