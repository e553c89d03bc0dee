"""The page in headless Chromium, against plant-render: a press drawn pixel for pixel as the
renderer draws it, an answer that is not a number, Escape during a long drawing, Ctrl+S saving a
picture that plant-render --replay redraws exactly, a main thread that stays responsive, and a press
shown growing at the pace the address asks.

Usage: page_in_browser.py PAGE_DIR PLANT_RENDER WORK_DIR
"""
import base64
import glob
import os
import re
import subprocess
import sys
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser_session import chromium, own_work_directory, rgb_of_png, served, wait_for
from page_driver import Checks, canvas_png, idle, logical_size, opened, press, renderer_png, settles

PAGE_DIR, PLANT_RENDER, WORK_DIR = sys.argv[1:4]
check = Checks()


def equal_pixels(png, reference):
    return rgb_of_png(png) == rgb_of_png(reference)


def first_press_equals_renderer(driver):
    started = time.monotonic()
    press(driver, "2")
    took = time.monotonic() - started
    width, height = logical_size(driver)
    reference = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "2", "--clock", "43200.25", "--size", f"{width}x{height}")
    check(equal_pixels(canvas_png(driver), reference), f"answer 2 at clock 43200.25 equals plant-render's {width}x{height} picture")
    print(f"        the press of answer 2, from the click to its whole picture: {took:.2f} s")
    driver.save_screenshot(os.path.join(WORK_DIR, "page-after-a-press.png"))


def not_a_number_is_said(driver):
    driver.find_element(By.ID, "Command1").click()
    driver.find_element(By.ID, "answer").send_keys("abc" + Keys.ENTER)
    wait_for(lambda: driver.execute_script("return document.getElementById('message').open"), 5, "the message")
    check(driver.find_element(By.ID, "message-text").text == "Введите число.", "\"abc\" is answered with \"Введите число.\"")
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    wait_for(lambda: driver.execute_script("return document.getElementById('question').open"), 5, "the dialog again")
    field = driver.execute_script("const f = document.getElementById('answer'); return [f.value, f.selectionStart, f.selectionEnd]")
    check(field == ["abc", 0, 3], "the dialog comes back with \"abc\" selected")
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    wait_for(lambda: not driver.execute_script("return document.getElementById('question').open"), 5, "the dialog to close")


def escape_stops_a_long_drawing(driver):
    press(driver, "100000", wait=False)
    wait_for(lambda: driver.execute_script("return window.checkpoint > 40"), 30, "some crowns")
    before = settles(driver)
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    wait_for(lambda: settles(driver) > before and driver.execute_script("return document.body.dataset.busy === ''"), 10, "the stop")
    stopped = canvas_png(driver)
    time.sleep(1.5)
    check(canvas_png(driver) == stopped, "after Escape during 100,000 crowns the picture no longer changes")
    recipe = driver.execute_script("return window.settled.recipe")
    check(re.search(r"^press 100000 stopped \d+$", recipe, re.M) is not None, "the recipe keeps the stopped press")


def saved_picture_replays(driver, downloads):
    ActionChains(driver).key_down(Keys.CONTROL).send_keys("s").key_up(Keys.CONTROL).perform()
    saved = wait_for(lambda: glob.glob(os.path.join(downloads, "plant-*.png")), 20, "the saved picture")[0]
    replayed = os.path.join(WORK_DIR, "replayed.png")
    subprocess.run([PLANT_RENDER, "--quiet", "--replay", saved, "--output", replayed], check=True)
    with open(replayed, "rb") as file:
        check(equal_pixels(file.read(), canvas_png(driver)), "Ctrl+S saves a picture that plant-render --replay redraws pixel for pixel")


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


def dropped_pictures_are_redrawn(driver):
    reference = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "3", "--clock", "1234.5", "--size", "700x500")
    drop(driver, "dropped.png", reference)
    check(driver.execute_script("return [window.settled.width, window.settled.height]") == [700, 500] and
          equal_pixels(canvas_png(driver), reference), "a dropped picture is redrawn from its recipe, pixel for pixel")
    drop(driver, "not-a-picture.png", b"BM6, a bitmap, not a PNG at all")
    said = "Рисунок не перерисован.\nНе удалось прочитать not-a-picture.png: это не файл PNG."
    check(driver.find_element(By.ID, "message-text").text == said, "a dropped file that is no PNG is said so, in Russian")
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    check(equal_pixels(canvas_png(driver), reference), "and the picture stays as it was")


def main_thread_stays_responsive(driver):
    driver.execute_script("""
        window.lateness = 0;
        let expected = performance.now() + 10;
        window.ticker = setInterval(() => {
          const now = performance.now();
          window.lateness = Math.max(window.lateness, now - expected);
          expected = now + 10;
        }, 10);""")
    press(driver, "3000")
    lateness = driver.execute_script("clearInterval(window.ticker); return window.lateness")
    check(lateness <= 100, f"during 3,000 crowns a 10 ms timer on the main thread is at most {lateness:.0f} ms late")


def paced_press_grows_then_settles(driver, url):
    """?pace=2: the press shows its growth for about two seconds, then the picture plant-render
    draws; Escape during the growth goes to the finished picture at once."""
    opened(driver, url + "?clock=43200.25&pace=2")
    picture = driver.find_element(By.CSS_SELECTOR, "canvas.picture")
    before, started = settles(driver), time.monotonic()
    press(driver, "2", wait=False)
    wait_for(lambda: driver.execute_script("return window.showing === true"), 10, "the growth")
    time.sleep(0.5)
    growing = picture.screenshot_as_png
    wait_for(lambda: settles(driver) > before and idle(driver), 10, "the end of the growth")
    took = time.monotonic() - started
    width, height = logical_size(driver)
    reference = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "2", "--clock", "43200.25", "--size", f"{width}x{height}")
    check(equal_pixels(canvas_png(driver), reference) and 1.8 <= took <= 6,
          f"?pace=2 shows the growth of answer 2 for {took:.1f} s, then plant-render's picture")
    check(rgb_of_png(growing) != rgb_of_png(picture.screenshot_as_png), "half a second in, the picture is still growing")

    driver.execute_script("window.showing = false")
    before = settles(driver)
    press(driver, "1", wait=False)
    wait_for(lambda: driver.execute_script("return window.showing === true"), 10, "the second growth")
    stopped = time.monotonic()
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    wait_for(lambda: settles(driver) > before and idle(driver), 10, "the finished picture")
    recipe = driver.execute_script("return window.settled.recipe")
    check(time.monotonic() - stopped < 1 and re.search(r"^press 1 drawn$", recipe, re.M) is not None,
          "Escape during the growth shows the finished press at once, and keeps it")


def main():
    own_work_directory(WORK_DIR)
    downloads = os.path.join(WORK_DIR, "downloads")
    os.makedirs(downloads)
    with served(PAGE_DIR) as url, chromium(downloads) as driver:
        opened(driver, url + "?clock=43200.25")
        first_press_equals_renderer(driver)
        not_a_number_is_said(driver)
        escape_stops_a_long_drawing(driver)
        saved_picture_replays(driver, downloads)
        main_thread_stays_responsive(driver)
        dropped_pictures_are_redrawn(driver)
        paced_press_grows_then_settles(driver, url)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
