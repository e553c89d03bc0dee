"""The page under what could freeze it or lose a person's gesture: a picture whose recipe asks for
a canvas larger than a browser suits, a 200 MB drop, a 100 MiB picture opened and dropped, a redrawn
picture of another size, a hold of a trembling finger, and a press right after Escape.

Usage: page_never_frozen.py PAGE_DIR PLANT_RENDER WORK_DIR
"""
import base64
import os
import re
import struct
import sys
import time
import zlib

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser_session import chromium, own_work_directory, rgb_of_png, served, wait_for
from page_driver import (WATCH_MAIN_THREAD, Checks, canvas_png, idle, main_thread_work, opened, press, recipe_of,
                         renderer_png, settles)

PAGE_DIR, PLANT_RENDER, WORK_DIR = sys.argv[1:4]
check = Checks()

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def picture_asking_for(canvas_line, recipe):
    """A tiny PNG whose recipe is `recipe` with its canvas line replaced."""
    text = re.sub(r"^canvas .*$", canvas_line, recipe, flags=re.M)
    header = struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"tEXt", b"plant recipe\0" + text.encode()) +
            chunk(b"IDAT", zlib.compress(b"\0\0")) + chunk(b"IEND", b""))


def drop(driver, name, data=None, size=None):
    """Drops a file onto the page: these bytes, or `size` bytes of zeros made in the page."""
    driver.execute_script("""
        const [name, encoded, size] = arguments;
        const bytes = encoded ? Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0)) : new Uint8Array(size);
        const carried = new DataTransfer();
        carried.items.add(new File([bytes], name, { type: "image/png" }));
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: carried, bubbles: true, cancelable: true }));""",
                          name, base64.b64encode(data).decode() if data else None, size or 0)


def message(driver):
    wait_for(lambda: driver.execute_script("return document.getElementById('message').open"), 20, "a message")
    text = driver.find_element(By.ID, "message-text").text
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    return text


def too_large_pictures_are_refused_at_once(driver):
    small = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "1", "--clock", "43200.25", "--size", "64x48")
    huge = picture_asking_for("canvas 16384x16384 scale 1", recipe_of(small))
    driver.execute_script(WATCH_MAIN_THREAD)
    drop(driver, "huge.png", huge)
    said = message(driver)
    check("слишком велик" in said, f"a picture asking for 16384 x 16384 pixels is refused in words ({said!r})")
    check(main_thread_work(driver) == {}, f"and the page's thread neither reads it nor paints ({main_thread_work(driver)})")
    drop(driver, "big.png", size=200 * 1024 * 1024)
    said = message(driver)
    check("200 МБ" in said and main_thread_work(driver) == {}, f"a 200 MB drop is refused unread, in words ({said!r})")


def a_picture_of_100_mib(small):
    """`small` made exactly 100 MiB, the most the page reads, by a private chunk of zeros before its
    end: a valid picture that the page must read whole."""
    end = small.rindex(b"IEND") - 4
    filler = (100 << 20) - len(small) - 12
    return small[:end] + chunk(b"plNt", bytes(filler)) + small[end:]


def big_files_open_without_holding_the_page(driver):
    """A 100 MiB picture opened from the menu's file picker and dropped: the page's thread reads
    nothing of it and runs no task over 50 ms (a long-task observer), and the picture is redrawn."""
    small = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "1", "--clock", "1234.5", "--size", "320x200")
    path = os.path.join(WORK_DIR, "big-picture.png")
    with open(path, "wb") as file:
        file.write(a_picture_of_100_mib(small))
    for way in ("opened", "dropped"):
        driver.execute_script(WATCH_MAIN_THREAD + """
            window.longTasks = [];
            window.longTaskObserver?.disconnect();
            window.longTaskObserver = new PerformanceObserver((list) => {
              for (const task of list.getEntries()) window.longTasks.push(Math.round(task.duration));
            });
            window.longTaskObserver.observe({ type: "longtask" });""")
        before = settles(driver)
        if way == "opened":
            driver.find_element(By.ID, "open-file").send_keys(path)
        else:
            driver.execute_script("""
                const chooser = document.createElement("input");
                chooser.type = "file";
                chooser.id = "drop-source";
                chooser.hidden = true;
                document.body.append(chooser);""")
            driver.find_element(By.ID, "drop-source").send_keys(path)
            driver.execute_script("""
                const chooser = document.getElementById("drop-source"), carried = new DataTransfer();
                carried.items.add(chooser.files[0]);
                chooser.remove();
                document.dispatchEvent(new DragEvent("drop", { dataTransfer: carried, bubbles: true, cancelable: true }));""")
        wait_for(lambda: settles(driver) > before and idle(driver), 120, f"the {way} picture")
        long_tasks, work = driver.execute_script("return window.longTasks"), main_thread_work(driver)
        redrawn = driver.execute_script("return [window.settled.width, window.settled.height]") == [320, 200] and \
            rgb_of_png(canvas_png(driver)) == rgb_of_png(small)
        check(redrawn and not long_tasks and work == {},
              f"a 100 MiB picture {way} is redrawn, the page's thread reading none of it ({work or 'nothing'}) "
              f"and running no task over 50 ms ({long_tasks or 'none'})")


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
        big_files_open_without_holding_the_page(driver)
        a_redrawn_picture_shows_frames_of_its_size(driver)
        a_trembling_hold_stops_a_drawing(driver)
        a_press_right_after_escape_draws(driver)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
