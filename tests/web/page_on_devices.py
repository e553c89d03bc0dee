"""The page on the screens people have: phones upright and turned, laptops at 125 % and 150 %, an
Android phone at 262.5 %. After a press answered 2 at a frozen clock, the stem's foot and every
blossom are on screen, the canvas is plant-render's picture at the page's size and scale pixel for
pixel, and what the screen shows of the drawing area holds no colour outside the palette (nothing
resampled it). Then a pixel ratio that changes without a resize, which redraws as sharp; and the
touch hint, which leaves СТАРТ and the stem's foot clear on phones upright and turned; and a
phone's picture opened on a laptop, drawn at the laptop's scale.

Usage: page_on_devices.py PAGE_DIR PLANT_RENDER WORK_DIR
"""
import os
import sys

from browser_session import chromium, own_work_directory, rgb_of_png, served, wait_for
from page_driver import (PALETTE, Checks, canvas_png, drop, idle, opened, press, renderer_png, screenshot_of_picture,
                         settles)

PAGE_DIR, PLANT_RENDER, WORK_DIR = sys.argv[1:4]
DEVICES = [  # CSS width, height, device pixel ratio, a phone or not
    (390, 844, 3, True), (320, 568, 2, True), (844, 390, 3, True),
    (1280, 800, 1.25, False), (1920, 1080, 1.5, False), (412, 915, 2.625, True),
]
STEM_FOOT = (3800 / 15, 8000 / 15)  # logical pixels
check = Checks()


def pixels(png):
    """Width, height and the RGB triples of a PNG, row by row."""
    size, raw = rgb_of_png(png)
    width, height = (int(n) for n in size.split("x"))
    return width, height, [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def yellow_box(width, triples):
    """The device-pixel box around every blossom's yellow."""
    spots = [i for i, rgb in enumerate(triples) if rgb == (255, 255, 0)]
    xs, ys = [i % width for i in spots], [i // width for i in spots]
    return (min(xs), min(ys), max(xs), max(ys)) if spots else None


def on_device(driver, url, css_width, css_height, ratio, phone):
    name = f"{css_width}x{css_height} at {ratio}"
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": css_width, "height": css_height, "deviceScaleFactor": ratio, "mobile": phone})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": phone, "maxTouchPoints": 5 if phone else 1})
    opened(driver, url + "?clock=43200.25")
    press(driver, "2")
    settled = driver.execute_script("return window.settled")
    scale = settled["scale"]
    look = canvas_png(driver)
    width, height, triples = pixels(look)
    reference = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "2", "--clock", "43200.25", "--scale", repr(scale),
                             "--size", f"{settled['logicalWidth']}x{settled['logicalHeight']}")
    check(rgb_of_png(reference) == rgb_of_png(look), f"{name}: the canvas is plant-render's at scale {scale}")
    box = yellow_box(width, triples)
    foot = (STEM_FOOT[0] * scale / ratio, STEM_FOOT[1] * scale / ratio)
    seen = box is not None and box[2] / ratio < css_width and box[3] / ratio < css_height
    check(seen and foot[0] < css_width and foot[1] < css_height, f"{name}: the stem's foot and every blossom are on screen")
    driver.execute_script("document.getElementById('status').hidden = true;"
                          "document.getElementById('Command1').style.visibility = 'hidden';")
    shown = pixels(screenshot_of_picture(driver))[2]
    strange = {rgb for rgb in shown if rgb not in PALETTE}
    check(not strange, f"{name}: the screen shows the palette's colours only ({len(strange)} others)")
    driver.save_screenshot(os.path.join(WORK_DIR, f"page-{css_width}x{css_height}.png"))


def a_ratio_changed_alone_redraws_sharp(driver, url):
    """A pixel ratio changed from 1 to 2 at the same size, as a browser zoom or another screen does
    without a resize: the picture is drawn again at scale 2, plant-render's pixel for pixel, and the
    screen shows it unresampled. How long the redraw took is said, not asserted."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 1024, "height": 768, "deviceScaleFactor": 1, "mobile": False})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False, "maxTouchPoints": 1})
    opened(driver, url + "?clock=43200.25")
    press(driver, "2")
    before = settles(driver)
    driver.execute_script("""
        matchMedia("(resolution: 1dppx)").addEventListener("change", () => { window.ratioChanged = performance.now(); });
        document.addEventListener("plant-settled", () => { window.redrawn = performance.now(); });""")
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 1024, "height": 768, "deviceScaleFactor": 2, "mobile": False})
    driver.get_screenshot_as_png()  # a frame, as a screen draws one: headless Chromium evaluates media queries only then
    wait_for(lambda: settles(driver) > before and idle(driver) and driver.execute_script("return window.settled.scale") == 2,
             60, "the picture drawn again at scale 2")
    took = driver.execute_script("return (window.redrawn - window.ratioChanged) / 1000")
    settled = driver.execute_script("return window.settled")
    reference = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "2", "--clock", "43200.25", "--scale", "2",
                             "--size", f"{settled['logicalWidth']}x{settled['logicalHeight']}")
    driver.execute_script("document.getElementById('status').hidden = true;"
                          "document.getElementById('Command1').style.visibility = 'hidden';")
    shown = pixels(screenshot_of_picture(driver))[2]
    strange = {rgb for rgb in shown if rgb not in PALETTE}
    check(rgb_of_png(reference) == rgb_of_png(canvas_png(driver)) and not strange,
          f"a pixel ratio changed from 1 to 2 alone redraws at scale 2, sharp ({len(strange)} colours off the palette; "
          f"redrawn {took:.2f} s after the page saw the change)")


def the_touch_hint_leaves_start_free(driver, url):
    """The line that tells a touch screen's user what a hold does, shown for the page's first seconds,
    covers neither СТАРТ nor the stem's foot, on a phone turned on its side too; a tap on СТАРТ's lower
    edge in the first second opens the question."""
    for css_width, css_height, ratio in [(844, 390, 3), (390, 844, 3), (320, 568, 2)]:
        name = f"{css_width}x{css_height} at {ratio}"
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": css_width, "height": css_height, "deviceScaleFactor": ratio, "mobile": True})
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        opened(driver, url + "?clock=43200.25")
        placed = driver.execute_async_script("""
            const done = arguments[0], box = (element) => element.getBoundingClientRect().toJSON();
            import("./layout.js").then(({ AreaFor }) => {
              const view = { width: innerWidth, height: innerHeight };
              const fit = AreaFor(view, view, devicePixelRatio).fit;
              const status = document.getElementById("status");
              done({ hint: status.hidden ? "" : status.textContent, line: box(status),
                     start: box(document.getElementById("Command1")), fit });
            });""")
        foot = (STEM_FOOT[0] * placed["fit"], STEM_FOOT[1] * placed["fit"])
        line, start = placed["line"], placed["start"]
        clear_of_start = line["right"] <= start["left"] or start["right"] <= line["left"] or \
            line["bottom"] <= start["top"] or start["bottom"] <= line["top"]
        clear_of_foot = not (line["left"] <= foot[0] <= line["right"] and line["top"] - 8 <= foot[1] <= line["bottom"] + 48)
        tap = ((start["left"] + start["right"]) / 2, start["bottom"] - 6)  # its lower part, where the hint lay
        for kind in ("touchStart", "touchEnd"):
            driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                "type": kind, "touchPoints": [] if kind == "touchEnd" else [{"x": tap[0], "y": tap[1]}]})
        try:
            asked = wait_for(lambda: driver.execute_script("return document.getElementById('question').open"), 3, "the question")
        except AssertionError:
            asked = False
        check("Долгое касание" in placed["hint"] and clear_of_start and clear_of_foot and asked,
              f"{name}: the touch hint is shown ({placed['hint'][:20]!r}) clear of СТАРТ ({clear_of_start}) and of the "
              f"stem's foot ({clear_of_foot}), and a tap on СТАРТ at once opens the question ({asked})")
        driver.execute_script("document.getElementById('question').close()")


def a_phones_picture_opened_on_a_laptop(driver, url):
    """A picture saved on a phone (390x844 at 3) dropped on a laptop's page (1280x800 at 1) is drawn
    from its recipe at the laptop's scale, as plant-render --replay draws it at that scale, and no
    frame of it is shown at the phone's scale on the way."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False, "maxTouchPoints": 1})
    opened(driver, url + "?clock=43200.25")
    phone = driver.execute_async_script("""
        const done = arguments[0], view = { width: 390, height: 844 };
        import("./layout.js").then(({ AreaFor }) => done(AreaFor(view, view, 3)));""")
    width, height = phone["width"], phone["height"]
    saved = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "500", "--clock", "1234.5", "--size", f"{width}x{height}",
                         "--scale", repr(phone["scale"]))
    path = os.path.join(WORK_DIR, "from-a-phone.png")
    with open(path, "wb") as file:
        file.write(saved)
    driver.execute_script("window.frameSizes = [];"
                          "document.addEventListener('plant-frame', (e) => window.frameSizes.push([e.detail.width, e.detail.height]));")
    drop(driver, "from-a-phone.png", saved)
    settled = driver.execute_script("return window.settled")
    frames = driver.execute_script("return window.frameSizes")
    reference = renderer_png(PLANT_RENDER, WORK_DIR, "--replay", path, "--scale", "1")
    at_its_scale = all(size == [settled["width"], settled["height"]] for size in frames)
    check(settled["scale"] == 1 and rgb_of_png(canvas_png(driver)) == rgb_of_png(reference) and at_its_scale,
          f"a {width}x{height} picture saved at scale {phone['scale']} is drawn on a 1280x800 page at scale "
          f"{settled['scale']}, plant-render --replay --scale 1's pixel for pixel, its {len(frames)} frames all at that scale")


def main():
    own_work_directory(WORK_DIR)
    with served(PAGE_DIR) as url, chromium(WORK_DIR) as driver:
        for device in DEVICES:
            on_device(driver, url, *device)
        a_ratio_changed_alone_redraws_sharp(driver, url)
        the_touch_hint_leaves_start_free(driver, url)
        a_phones_picture_opened_on_a_laptop(driver, url)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
