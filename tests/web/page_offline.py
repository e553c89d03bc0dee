"""The page wherever it is got: as one file opened from disk, from a server and then without one
(its service worker keeps it), installable as an app; and when it cannot start, saying why.

Usage: page_offline.py PAGE_DIR PLANT_RENDER WORK_DIR
"""
import os
import shutil
import sys

from selenium.webdriver.common.by import By

from browser_session import chromium, own_work_directory, rgb_of_png, served, wait_for
from page_driver import Checks, canvas_png, logical_size, opened, press, renderer_png

PAGE_DIR, PLANT_RENDER, WORK_DIR = sys.argv[1:4]
check = Checks()


def draws_as_the_renderer(driver, where):
    press(driver, "2")
    width, height = logical_size(driver)
    reference = renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "2", "--clock", "43200.25", "--size", f"{width}x{height}")
    check(rgb_of_png(canvas_png(driver)) == rgb_of_png(reference), f"{where}: answer 2 equals plant-render's picture")


def says(driver, words, seconds=20):
    """Whether the page comes to say `words`, in a message or on its status line."""
    try:
        return wait_for(lambda: words in driver.execute_script(
            "return document.getElementById('message-text').textContent + document.getElementById('status').textContent"),
            seconds, f'"{words}"')
    except AssertionError:
        return False


def one_file_from_disk(driver):
    alone = os.path.join(WORK_DIR, "alone")
    os.makedirs(alone)
    shutil.copy(os.path.join(PAGE_DIR, "plant.html"), alone)  # nothing else beside it
    opened(driver, f"file://{alone}/plant.html?clock=43200.25")
    draws_as_the_renderer(driver, "plant.html alone, from a file:// address")
    # Its address holds the picture's link there too, and opened again it draws the same picture.
    address, drawn = driver.current_url, canvas_png(driver)
    driver.get("about:blank")
    driver.get(address)
    wait_for(lambda: driver.execute_script("return document.body.dataset.busy === ''"), 60, "the link drawn")
    check("#plant=1&" in address and rgb_of_png(canvas_png(driver)) == rgb_of_png(drawn),
          "plant.html's address, opened again from disk, draws its picture again")


def served_then_offline(driver):
    with served(PAGE_DIR) as url:
        opened(driver, url + "?clock=43200.25")
        wait_for(lambda: driver.execute_script("return navigator.serviceWorker.controller !== null"), 20,
                 "the service worker")
        errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
        check(errors == [], f"Chromium finds the served page installable ({errors})")
    # The server is gone: the page comes from what its service worker kept, and so does the one-file page.
    opened(driver, url + "?clock=43200.25")
    draws_as_the_renderer(driver, "the served page reloaded with no server")
    opened(driver, url + "plant.html?clock=43200.25")
    draws_as_the_renderer(driver, "plant.html, served once, opened with no server")


def says_why_it_cannot_start(driver):
    driver.get(f"file://{PAGE_DIR}/index.html")
    start_shown = driver.find_element(By.ID, "Command1").is_displayed()
    check(says(driver, "plant.html") and not start_shown,
          f"the served page opened from disk says to open plant.html, and shows no СТАРТ that would do nothing ({start_shown})")
    broken = os.path.join(WORK_DIR, "without-module")
    shutil.copytree(PAGE_DIR, broken, ignore=shutil.ignore_patterns("plant.wasm", "sw.js"))
    with served(broken) as url:
        driver.get(url)
        check(says(driver, "модуль рисования"), "without plant.wasm the page says its module did not load")


def main():
    own_work_directory(WORK_DIR)
    with chromium(WORK_DIR) as driver:
        one_file_from_disk(driver)
        served_then_offline(driver)
    with chromium(WORK_DIR) as driver:
        says_why_it_cannot_start(driver)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
