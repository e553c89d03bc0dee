"""The page for whoever cannot see it, and for a search engine: a description, the picture inside
the page's main landmark with words that say what it shows, the presses and their crowns, and
those words changed once each time a picture settles (a screen reader says every change of them),
never for a frame: after presses, a stop and a dropped picture. Then the Russian of the words over
a table of recipes, from the page's own module.

Usage: page_described.py PAGE_DIR PLANT_RENDER WORK_DIR
"""
import sys

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from browser_session import chromium, own_work_directory, served, wait_for
from page_driver import Checks, drop, idle, opened, press, renderer_png, settles

PAGE_DIR, PLANT_RENDER, WORK_DIR = sys.argv[1:4]
check = Checks()

WATCH_WORDS = """
    window.wordsSaid = [];
    window.framesSeen = 0;
    document.addEventListener('plant-frame', () => ++window.framesSeen);
    const words = document.getElementById('picture-words');
    new MutationObserver(() => window.wordsSaid.push(words.textContent))
      .observe(words, { childList: true, characterData: true, subtree: true });"""


def words_said(driver):
    return driver.execute_script("return window.wordsSaid")


def the_page_says_what_is_drawn(driver, url):
    opened(driver, url + "?clock=43200.25")
    found = driver.execute_script("""
        const canvas = document.querySelector('canvas.picture');
        const words = document.getElementById(canvas.getAttribute('aria-labelledby'));
        return { description: document.querySelector('meta[name=description]')?.content || '',
                 inMain: !!canvas.closest('main'), role: canvas.getAttribute('role'),
                 live: words?.getAttribute('aria-live'), words: words?.textContent };""")
    check(len(found["description"]) > 40 and found["inMain"] and found["role"] == "img" and found["live"] == "polite" and
          found["words"] == "Рисунок пуст: нажатий ещё не было.",
          f"the page has a description, and its picture, inside <main>, is an image named by words a screen reader "
          f"is told of ({found})")

    driver.execute_script(WATCH_WORDS)
    steps = []
    press(driver, "2")
    steps.append(("answer 2", "Растение: 1 нажатие, 2 кроны."))
    press(driver, "3000")
    steps.append(("answer 3000, drawn in frames", "Растение: 2 нажатия, 3002 кроны."))
    before = settles(driver)
    driver.execute_script("window.checkpoint = 0")  # the last press's frames set it
    press(driver, "100000", wait=False)
    wait_for(lambda: driver.execute_script("return window.checkpoint > 40"), 30, "some crowns")
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    wait_for(lambda: settles(driver) > before and idle(driver), 30, "the stop")
    steps.append(("answer 100000, stopped", "Растение: 3 нажатия, 3002 кроны, одно нажатие не закончено."))
    drop(driver, "five.png", renderer_png(PLANT_RENDER, WORK_DIR, "--answer", "5", "--clock", "1234.5", "--size", "800x600"))
    steps.append(("a picture of answer 5 dropped", "Растение: 1 нажатие, 5 крон."))
    said, frames = words_said(driver), driver.execute_script("return window.framesSeen")
    expected = [words for _, words in steps]
    check(said == expected and frames > len(steps),
          f"the words change once for each picture settled and for none of its {frames} frames: "
          + "; ".join(f"{what}: {words!r}" for what, words in steps) + f" (said {said})")


WORDS = [  # a recipe's presses, and what the page says of them
    ("", "Растение."),
    ("press 1 drawn", "Растение: 1 нажатие, 1 крона."),
    ("press 2 drawn\npress 2 drawn", "Растение: 2 нажатия, 4 кроны."),
    ("press 11 drawn", "Растение: 1 нажатие, 11 крон."),
    ("press 12 drawn\npress 9 drawn", "Растение: 2 нажатия, 21 крона."),
    ("press 100 drawn\npress 12 drawn", "Растение: 2 нажатия, 112 крон."),
    ("press 1 drawn\n" * 22, "Растение: 22 нажатия, 22 кроны."),
    ("press 1 drawn\n" * 14, "Растение: 14 нажатий, 14 крон."),
    ("press 5 drawn\npress 100000 stopped 77\nclock 1.5*3\npress 3 failed 2",
     "Растение: 3 нажатия, 5 крон, не закончено нажатий: 2."),
    ("press 123456789012345678901 drawn\npress 1 drawn", "Растение: 2 нажатия, 123456789012345678902 кроны."),
]


def the_words_in_russian(driver, url):
    """Russian counts: 1 and 21 take one form, 2 to 4 and 22 another, 5 to 20 a third, 11 to 14
    always the third; and a count past what a Number holds exactly is said exactly."""
    driver.get(url + "picture_words.js")  # the module alone, from the page's own address
    said = driver.execute_async_script("""
        const [recipes, done] = arguments;
        import("./picture_words.js").then(({ PictureWords }) => done(recipes.map((presses) =>
          PictureWords(presses && "plant recipe 1\\nprogram plant-page 1.0.0\\ncanvas 800x600 scale 1\\n" + presses + "\\n"))));""",
                                        [presses for presses, _ in WORDS])
    wrong = [(presses, got, expected) for (presses, expected), got in zip(WORDS, said) if got != expected]
    check(not wrong, f"{len(WORDS)} recipes said in Russian as expected ({wrong or 'none otherwise'})")


def main():
    own_work_directory(WORK_DIR)
    with served(PAGE_DIR) as url, chromium(WORK_DIR) as driver:
        the_page_says_what_is_drawn(driver, url)
        the_words_in_russian(driver, url)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
