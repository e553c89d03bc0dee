"""The page zoomed in. On a phone (390 x 844 at a pixel ratio of 3): a two-finger pinch zooms about
the fingers' midpoint, with no picture copied or painted on the page's thread during the gesture,
and once the fingers lift the canvas holds that view drawn sharp, plant-render's pixel for pixel, at no more pixels than the screen has; one finger
pans it, without opening the hold's menu; a double tap returns to the whole picture and zooms in
again about the tap. On a desktop: Ctrl with the wheel zooms about the pointer, Ctrl+S still saves
the whole picture, and 0 and «Весь рисунок» return to the whole; a picture without its recipe is
only magnified, and why is said once.

Usage: page_zoom.py PAGE_DIR PLANT_RENDER WORK_DIR
"""
import glob
import os
import subprocess
import sys
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser_session import chromium, own_work_directory, rgb_of_png, served, wait_for
from page_driver import WATCH_MAIN_THREAD, Checks, canvas_png, main_thread_work, opened, press

PAGE_DIR, PLANT_RENDER, WORK_DIR = sys.argv[1:4]
CLOCK = "43200.25"
check = Checks()

LISTEN_FOR_VIEWS = """
    window.views = [];
    document.addEventListener('plant-view', (event) => window.views.push(event.detail));
    window.longTasks = [];
    window.longTaskObserver?.disconnect();
    window.longTaskObserver = new PerformanceObserver((list) => {
      for (const task of list.getEntries()) window.longTasks.push(Math.round(task.duration));
    });
    window.longTaskObserver.observe({ type: "longtask" });"""


def reference_view(settled, view):
    """plant-render's drawing of that view of the picture, at its scale."""
    output = os.path.join(WORK_DIR, "reference-view.png")
    subprocess.run([PLANT_RENDER, "--quiet", "--answer", "2", "--clock", CLOCK,
                    "--size", f"{settled['logicalWidth']}x{settled['logicalHeight']}", "--scale", repr(view["scale"]),
                    "--view", f"{view['left']},{view['top']},{view['width']}x{view['height']}", "--output", output], check=True)
    with open(output, "rb") as file:
        return file.read()


def view_shown(driver, views_before, seconds=20):
    """The next view the worker drew once no other is wanted after it."""
    return wait_for(lambda: next((view for view in driver.execute_script("return window.views")[views_before:]
                                  if not view.get("pending")), None), seconds, "the view drawn sharp")


def views(driver):
    return len(driver.execute_script("return window.views"))


def canvas_placement(driver):
    return driver.execute_script("""
        const canvas = document.querySelector('canvas.picture');
        return { width: parseFloat(canvas.style.width), height: parseFloat(canvas.style.height),
                 transform: canvas.style.transform, button: !document.getElementById('whole-picture').hidden };""")


def touch(driver, kind, *points):
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
        "type": kind, "touchPoints": [{"x": x, "y": y, "id": n} for n, (x, y) in enumerate(points)]})


def logical_under(view, point, ratio):
    """The picture's point (logical pixels) under a point on the screen (CSS pixels)."""
    return tuple((corner + at * ratio) / view["scale"] for corner, at in zip((view["left"], view["top"]), point))


def near(one, other, scale):
    """Within two device pixels at `scale`: the view's corner is a whole pixel, the zoom's was not."""
    return all(abs(a - b) <= 2 / scale for a, b in zip(one, other))


def sharp_and_exact(driver, settled, view, screen, what):
    shown = canvas_png(driver)
    placed = canvas_placement(driver)
    exact = rgb_of_png(shown) == rgb_of_png(reference_view(settled, view))
    fits = view["width"] <= screen[0] and view["height"] <= screen[1]
    unmoved = placed["transform"] in ("", "none") and placed["width"] * 3 == view["width"]
    check(exact and fits and unmoved,
          f"{what}: the canvas holds view {view['left']},{view['top']},{view['width']}x{view['height']} at scale "
          f"{view['scale']:.4f}, plant-render's pixel for pixel ({exact}), within the screen's {screen[0]}x{screen[1]} "
          f"device pixels ({fits}), shown unscaled ({placed})")


def on_a_phone(driver, url):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    opened(driver, url + "?clock=" + CLOCK)
    press(driver, "2")
    settled = driver.execute_script("return window.settled")
    whole = {"scale": settled["scale"], "left": 0, "top": 0, "width": settled["width"], "height": settled["height"]}
    whole_png = canvas_png(driver)
    screen = (390 * 3, 844 * 3)

    # Two fingers 80 pixels apart spread to 240, their midpoint carried 30 pixels right and down.
    driver.execute_script(LISTEN_FOR_VIEWS + WATCH_MAIN_THREAD)
    before = views(driver)
    start, end = (180, 420), (210, 450)
    for step in range(11):
        spread = 40 + 80 * step / 10
        mid = (start[0] + (end[0] - start[0]) * step / 10, start[1] + (end[1] - start[1]) * step / 10)
        touch(driver, "touchStart" if step == 0 else "touchMove", (mid[0] - spread, mid[1]), (mid[0] + spread, mid[1]))
        time.sleep(0.03)
    during_gesture = driver.execute_script("return [window.longTasks.slice(), window.mainThreadWork]")
    touch(driver, "touchEnd")
    shown = view_shown(driver, before)
    view = shown["view"]
    long_tasks = driver.execute_script("return window.longTasks")
    # What the page's thread does is checked; how long it takes is only said (times are make
    # bench-page's to judge: a busy machine makes any task long).
    check(during_gesture[1] == {} and main_thread_work(driver) == {},
          f"a pinch copies or paints no picture on the page's thread ({main_thread_work(driver) or 'none'}); "
          f"tasks over 50 ms there: {long_tasks or 'none'}; drawn sharp {shown['sinceGestureEnded']:.0f} ms after the "
          f"fingers lift")
    factor = view["scale"] / settled["scale"]
    kept = near(logical_under(whole, start, 3), logical_under(view, end, 3), view["scale"])
    check(abs(factor - 3) < 1e-9 and kept,
          f"the pinch zooms 3 times ({factor:.6f}), the point under the fingers staying under them "
          f"({logical_under(whole, start, 3)} then {logical_under(view, end, 3)})")
    sharp_and_exact(driver, settled, view, screen, "after the pinch")

    # One finger drags the zoomed picture 100 pixels left and up, for longer than a hold takes.
    before = views(driver)
    for step in range(11):
        touch(driver, "touchStart" if step == 0 else "touchMove", (250 - 10 * step, 500 - 10 * step))
        time.sleep(0.08)
    touch(driver, "touchEnd")
    panned = view_shown(driver, before)["view"]
    menu = driver.execute_script("return document.getElementById('menu').open")
    check(not menu and panned["scale"] == view["scale"] and panned["left"] == view["left"] + 300 and
          panned["top"] == view["top"] + 300,
          f"one finger moved 100 pixels for 0.9 s pans the picture by as much ({panned['left'] - view['left']}, "
          f"{panned['top'] - view['top']} device pixels) and opens no menu ({menu})")
    sharp_and_exact(driver, settled, panned, screen, "after the pan")

    # A double tap returns to the whole picture; another zooms in about the tap.
    before = views(driver)
    for _ in range(2):
        touch(driver, "touchStart", (200, 300))
        touch(driver, "touchEnd")
        time.sleep(0.1)
    returned = view_shown(driver, before)["view"]
    placed = canvas_placement(driver)
    check(returned == whole and rgb_of_png(canvas_png(driver)) == rgb_of_png(whole_png) and
          placed["transform"] in ("", "none") and not placed["button"],
          f"a double tap on the zoomed picture returns to the whole, as drawn ({returned}, {placed})")
    time.sleep(0.5)  # no third tap
    before = views(driver)
    for _ in range(2):
        touch(driver, "touchStart", (200, 300))
        touch(driver, "touchEnd")
        time.sleep(0.1)
    deeper = view_shown(driver, before)["view"]
    kept = near(logical_under(whole, (200, 300), 3), logical_under(deeper, (200, 300), 3), deeper["scale"])
    check(deeper["scale"] > whole["scale"] and kept and canvas_placement(driver)["button"],
          f"a double tap on the whole picture zooms in about the tap, «Весь рисунок» shown "
          f"({deeper['scale'] / whole['scale']:.2f} times)")


def wheel(driver, x, y, delta_y, control=True):
    driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseWheel", "x": x, "y": y, "deltaX": 0,
                                                        "deltaY": delta_y, "modifiers": 2 if control else 0})


def on_a_desktop(driver, url):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 1024, "height": 768, "deviceScaleFactor": 1, "mobile": False})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False, "maxTouchPoints": 1})
    downloads = os.path.join(WORK_DIR, "downloads")
    os.makedirs(downloads, exist_ok=True)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    opened(driver, url + "?clock=" + CLOCK)
    press(driver, "2")
    settled = driver.execute_script("return window.settled")
    whole = {"scale": 1, "left": 0, "top": 0, "width": settled["width"], "height": settled["height"]}
    whole_png = canvas_png(driver)
    driver.execute_script(LISTEN_FOR_VIEWS)

    before = views(driver)
    pointer = (330, 260)
    for _ in range(5):
        wheel(driver, *pointer, -100)  # five notches towards the screen, 2 ** 2.5 deeper
        time.sleep(0.02)
    view = view_shown(driver, before)["view"]
    kept = near(logical_under(whole, pointer, 1), logical_under(view, pointer, 1), view["scale"])
    check(abs(view["scale"] - 2 ** 2.5) < 1e-9 and kept,
          f"Ctrl with the wheel zooms about the pointer ({view['scale']:.4f} times; "
          f"{logical_under(whole, pointer, 1)} then {logical_under(view, pointer, 1)})")
    shown = canvas_png(driver)
    exact = rgb_of_png(shown) == rgb_of_png(reference_view(settled, view))
    check(exact and view["width"] <= 1024 and view["height"] <= 768,
          f"and the canvas holds that view, plant-render's pixel for pixel, at no more pixels than the window's")

    ActionChains(driver).key_down(Keys.CONTROL).send_keys("s").key_up(Keys.CONTROL).perform()
    saved = wait_for(lambda: glob.glob(os.path.join(downloads, "plant-*.png")), 20, "the saved picture")[0]
    with open(saved, "rb") as file:
        check(rgb_of_png(file.read()) == rgb_of_png(whole_png), "Ctrl+S on the zoomed page saves the whole picture")
    placed = canvas_placement(driver)
    ActionChains(driver).key_down(Keys.CONTROL).key_down(Keys.SHIFT).send_keys("s").key_up(Keys.SHIFT) \
        .key_up(Keys.CONTROL).perform()
    wait_for(lambda: glob.glob(os.path.join(downloads, "plant-*.gif")), 30, "the saved growth")
    wait_for(lambda: not driver.execute_script("return document.body.style.cursor"), 30, "the page free again")
    check(rgb_of_png(canvas_png(driver)) == rgb_of_png(shown) and canvas_placement(driver) == placed,
          "Ctrl+Shift+S saves the growth and the zoomed view stays as it was shown")

    before = views(driver)
    ActionChains(driver).send_keys("0").perform()
    returned = view_shown(driver, before)["view"]
    check(returned == whole and rgb_of_png(canvas_png(driver)) == rgb_of_png(whole_png), "0 returns to the whole picture")

    before = views(driver)
    wheel(driver, *pointer, -100)
    view_shown(driver, before)
    before = views(driver)
    driver.find_element(By.ID, "whole-picture").click()
    returned = view_shown(driver, before)["view"]
    check(returned == whole and not canvas_placement(driver)["button"], "«Весь рисунок» returns to the whole picture")


def a_picture_without_its_recipe_is_only_magnified(driver):
    """A drawing stopped, whose picture goes on without its recipe (as a picture whose recipe passed
    the reader's bounds does: the page's request to go on from the stop is given none): zooming in
    magnifies what is drawn, and says why once; the worker is not asked again."""
    driver.execute_script("""
        const post = Worker.prototype.postMessage;
        Worker.prototype.postMessage = function (message, transfer) {
          if (message && message.request && message.request.type === "restore") message.request.recipe = "";
          return post.call(this, message, transfer);
        };""")
    press(driver, "100000", wait=False)
    wait_for(lambda: driver.execute_script("return window.checkpoint > 10"), 30, "some crowns")
    count = driver.execute_script("return window.settledCount")
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    wait_for(lambda: driver.execute_script("return window.settledCount") > count and
             driver.execute_script("return document.body.dataset.busy === ''"), 30, "the stop")
    stopped = canvas_png(driver)
    before = views(driver)
    wheel(driver, 400, 300, -200)
    said = view_shown(driver, before).get("words", "")
    wheel(driver, 400, 300, -200)
    time.sleep(1)
    placed = canvas_placement(driver)
    status = driver.find_element(By.ID, "status").text
    check("только увеличен" in said and said.split("\n")[0] in status and views(driver) == before + 1 and
          "scale(4)" in placed["transform"] and rgb_of_png(canvas_png(driver)) == rgb_of_png(stopped),
          f"a picture without its recipe is magnified as drawn ({placed['transform']}), and why is said once ({said!r})")


def main():
    own_work_directory(WORK_DIR)
    with served(PAGE_DIR) as url, chromium(WORK_DIR) as driver:
        on_a_phone(driver, url)
        on_a_desktop(driver, url)
        a_picture_without_its_recipe_is_only_magnified(driver)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
