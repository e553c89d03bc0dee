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


def page_press_seconds(driver, url, answer):
    """From the answer to the whole picture shown, for the first press after the page opened."""
    driver.get(url + "?clock=43200.25")
    wait_for(lambda: driver.execute_script("return document.body.dataset.busy === ''"), 30, "the page")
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
    weight = sum(os.path.getsize(os.path.join(page_dir, name)) for name in os.listdir(page_dir))
    print(f"build/web: {weight / 1e6:.2f} MB in {len(os.listdir(page_dir))} files")
    with tempfile.TemporaryDirectory(prefix="plant-bench-") as work, served(page_dir) as url, chromium(work) as driver:
        for answer in ("1", "10"):
            page = [page_press_seconds(driver, url, answer) for _ in range(RUNS)]
            size = "x".join(str(n) for n in driver.execute_script("return [window.settled.logicalWidth, window.settled.logicalHeight]"))
            native = [native_seconds(plant_render, answer, size, os.path.join(work, "x.png")) for _ in range(RUNS)]
            print(f"answer {answer:>2} on {size}: the page {statistics.median(page) * 1000:6.0f} ms "
                  f"(answer to whole picture; {min(page) * 1000:.0f}-{max(page) * 1000:.0f}), "
                  f"plant-render {statistics.median(native) * 1000:5.0f} ms (whole process, to PNG), "
                  f"medians of {RUNS}")


if __name__ == "__main__":
    main()
