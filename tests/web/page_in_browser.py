"""The page in headless Chromium, against plant-render: a press drawn pixel for pixel as the
renderer draws it, an answer that is not a number, Escape during a long drawing, Ctrl+S saving a
picture that plant-render --replay redraws exactly, a page's thread that neither copies nor paints a
picture, and a press shown growing at the pace the address asks.

Usage: page_in_browser.py PAGE_DIR PLANT_RENDER WORK_DIR
"""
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
from page_driver import (WATCH_MAIN_THREAD, Checks, canvas_png, drop, idle, logical_size, main_thread_work, opened,
                         press, renderer_png, settles)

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


def main_thread_never_copies_nor_paints(driver):
    """During 3,000 crowns the frames reach the page, and its own thread neither copies a picture
    nor paints one: the worker paints the canvas. Counted, not timed, so a busy machine passes too."""
    driver.execute_script(WATCH_MAIN_THREAD + """
        window.framesSeen = 0;
        document.addEventListener('plant-frame', () => ++window.framesSeen);""")
    press(driver, "3000")
    work, frames = main_thread_work(driver), driver.execute_script("return window.framesSeen")
    check(frames > 0 and work == {}, f"during 3,000 crowns the page's thread shows {frames} frames and copies or paints "
                                     f"no picture ({work or 'nothing'})")


def paced_press_grows_then_settles(driver, url):
    """?pace=2: the press shows its growth, then the picture plant-render draws. ?pace=60: a
    growth caught on its way, and Escape then goes to the finished picture, long before the growth
    would have ended. No clock is asserted: the growth's own times are checked in node."""
    opened(driver, url + "?clock=43200.25&pace=2")
    before, started = settles(driver), time.monotonic()
    press(driver, "2", wait=False)
    wait_for(lambda: driver.execute_script("return window.showing === true"), 30, "the growth")
    wait_for(lambda: settles(driver) > before and idle(driver), 60, "the end of the growth")
    took = time.monotonic() - started
    width, height = logical_size(driver)
    reference = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "2", "--clock", "43200.25", "--size", f"{width}x{height}")
    check(equal_pixels(canvas_png(driver), reference),
          f"?pace=2 shows the growth of answer 2 (for {took:.1f} s here), then plant-render's picture")

    opened(driver, url + "?clock=43200.25&pace=60")
    picture = driver.find_element(By.CSS_SELECTOR, "canvas.picture")
    blank = picture.screenshot_as_png
    before = settles(driver)
    press(driver, "2", wait=False)
    wait_for(lambda: driver.execute_script("return window.showing === true"), 30, "the second growth")
    wait_for(lambda: rgb_of_png(picture.screenshot_as_png) != rgb_of_png(blank), 30, "the growth to begin")
    growing = picture.screenshot_as_png
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    wait_for(lambda: settles(driver) > before and idle(driver), 30, "the finished picture")
    recipe = driver.execute_script("return window.settled.recipe")
    check(rgb_of_png(growing) != rgb_of_png(picture.screenshot_as_png) and equal_pixels(canvas_png(driver), reference) and
          re.search(r"^press 2 drawn$", recipe, re.M) is not None,
          "Escape during a minute's growth shows the finished press at once, and keeps it")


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
        main_thread_never_copies_nor_paints(driver)
        dropped_pictures_are_redrawn(driver)
        paced_press_grows_then_settles(driver, url)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
