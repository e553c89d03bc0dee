"""Times a press in the page (headless Chromium, the page served on 127.0.0.1) against the native
renderer drawing the same picture, and weighs the page's files. Beside `make bench`; run by
`make bench-page`.

Usage: page_press.py PAGE_DIR PLANT_RENDER
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser_session import chromium, served, wait_for  # noqa: E402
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


if __name__ == "__main__":
    main()
