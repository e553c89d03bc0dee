"""The page under what could freeze it or lose a person's gesture: a picture whose recipe asks for
a canvas larger than a browser suits, a 200 MB drop, a redrawn picture of another size, a hold of a
trembling finger, and a press right after Escape.

Usage: page_never_frozen.py PAGE_DIR PLANT_RENDER WORK_DIR
"""
import base64
import re
import struct
import sys
import time
import zlib

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser_session import chromium, own_work_directory, served, wait_for
from page_driver import Checks, idle, opened, press, renderer_png, settles

PAGE_DIR, PLANT_RENDER, WORK_DIR = sys.argv[1:4]
check = Checks()

WATCH_MAIN_THREAD = """
    window.lateness = 0;
    let expected = performance.now() + 10;
    clearInterval(window.ticker);
    window.ticker = setInterval(() => {
      const now = performance.now();
      window.lateness = Math.max(window.lateness, now - expected);
      expected = now + 10;
    }, 10);"""



def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def picture_asking_for(canvas_line, recipe):
    """A tiny PNG whose recipe is `recipe` with its canvas line replaced."""
    text = re.sub(r"^canvas .*$", canvas_line, recipe, flags=re.M)
    header = struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"tEXt", b"plant recipe\0" + text.encode()) +
            chunk(b"IDAT", zlib.compress(b"\0\0")) + chunk(b"IEND", b""))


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


def drop(driver, name, data=None, size=None):
    """Drops a file onto the page (these bytes, or `size` bytes of zeros made in the page); returns
    the milliseconds until the page said something (None if nothing within 20 s), and the most the
    main thread was held meanwhile."""
    return driver.execute_async_script("""
        const [name, encoded, size, done] = arguments;
        const bytes = encoded ? Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0)) : new Uint8Array(size);
        const carried = new DataTransfer();
        carried.items.add(new File([bytes], name, { type: "image/png" }));
        const dropped = performance.now();
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: carried, bubbles: true, cancelable: true }));
        const look = () => {
          const waited = performance.now() - dropped;
          if (document.getElementById('message').open) return done([waited, window.lateness]);
          if (waited > 20000) return done([null, window.lateness]);
          setTimeout(look, 5);
        };
        look();""", name, base64.b64encode(data).decode() if data else None, size or 0)


def message(driver):
    wait_for(lambda: driver.execute_script("return document.getElementById('message').open"), 20, "a message")
    text = driver.find_element(By.ID, "message-text").text
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    return text


def too_large_pictures_are_refused_at_once(driver):
    small = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "1", "--clock", "43200.25", "--size", "64x48")
    huge = picture_asking_for("canvas 16384x16384 scale 1", recipe_of(small))
    driver.execute_script(WATCH_MAIN_THREAD)
    _, lateness = drop(driver, "huge.png", huge)
    said = message(driver)
    check("слишком велик" in said, f"a picture asking for 16384 x 16384 pixels is refused in words ({said!r})")
    check(lateness <= 50, f"and the main thread is never held more than 50 ms ({lateness:.0f} ms)")
    took, _ = drop(driver, "big.png", size=200 * 1024 * 1024)
    said = message(driver)
    check("200 МБ" in said and took is not None and took <= 200, f"a 200 MB drop is refused in {took:.0f} ms, in words ({said!r})")


def a_redrawn_picture_shows_frames_of_its_size(driver):
    picture = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "400", "--clock", "1234.5", "--size", "700x500")
    driver.execute_script("""
        window.frameSizes = new Set();
        document.addEventListener('plant-frame', (event) => window.frameSizes.add(event.detail.width + 'x' + event.detail.height));""")
    before = settles(driver)
    driver.execute_script("""
        const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0)), carried = new DataTransfer();
        carried.items.add(new File([bytes], "other-size.png", { type: "image/png" }));
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: carried, bubbles: true, cancelable: true }));""",
                          base64.b64encode(picture).decode())
    wait_for(lambda: settles(driver) > before and idle(driver), 120, "the redrawing")
    sizes = driver.execute_script("return [...window.frameSizes]")
    check(sizes == ["700x500"], f"a redrawn 700 x 500 picture shows frames of its size only ({sizes})")


def touch(driver, kind, x, y):
    points = [] if kind == "touchEnd" else [{"x": x, "y": y}]
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def a_trembling_hold_stops_a_drawing(driver):
    press(driver, "100000", wait=False)
    wait_for(lambda: driver.execute_script("return window.checkpoint > 20"), 30, "some crowns")
    before = settles(driver)
    touch(driver, "touchStart", 300, 300)
    time.sleep(0.2)
    touch(driver, "touchMove", 305, 300)
    time.sleep(0.8)
    touch(driver, "touchEnd", 305, 300)
    wait_for(lambda: settles(driver) > before and idle(driver), 10, "the stop")
    recipe = driver.execute_script("return window.settled.recipe")
    check(re.search(r"^press 100000 stopped \d+$", recipe, re.M) is not None, "a hold that trembles by 5 pixels stops a drawing")


def a_press_right_after_escape_draws(driver):
    press(driver, "100000", wait=False)
    wait_for(lambda: driver.execute_script("return window.checkpoint > 20"), 30, "some crowns")
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    time.sleep(0.05)
    press(driver, "1")
    recipe = driver.execute_script("return window.settled.recipe")
    check(recipe.endswith("press 1 drawn\n") or re.search(r"^press 1 drawn$", recipe, re.M) is not None,
          "a press 50 ms after Escape draws")


def main():
    own_work_directory(WORK_DIR)
    with served(PAGE_DIR) as url, chromium(WORK_DIR) as driver:
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        opened(driver, url + "?clock=43200.25")
        too_large_pictures_are_refused_at_once(driver)
        a_redrawn_picture_shows_frames_of_its_size(driver)
        a_trembling_hold_stops_a_drawing(driver)
        a_press_right_after_escape_draws(driver)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
