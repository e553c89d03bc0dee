"""The picture's link in the page, in headless Chromium: the address follows every press; opened in
a fresh browser at another size and pixel ratio it draws plant-render's picture of the saved PNG,
pixel for pixel, and goes on from it; links are short; bad links, opened or pasted, are said in
Russian and draw nothing; a link dropped as text is drawn; and «Поделиться» hands a phone's share
sheet the link and a PNG that replays to the link's digest, or copies the link where there is none.

Usage: page_links.py PAGE_DIR PLANT_RENDER WORK_DIR
"""
import base64
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser_session import chromium, own_work_directory, rgb_of_png, served, wait_for
from page_driver import Checks, canvas_png, idle, opened, press, recipe_of, settles

PAGE_DIR, PLANT_RENDER, WORK_DIR = sys.argv[1:4]
HERE = os.path.dirname(os.path.abspath(__file__))
BAD_LINKS = json.loads(subprocess.run([shutil.which("node") or shutil.which("nodejs"), os.path.join(HERE, "bad_links.cjs")],
                                      capture_output=True, text=True, check=True).stdout)
REFUSED = "Рисунок не перерисован.\n"
check = Checks()


def digest(replayed):
    """plant-render's digest of the picture a file or link holds."""
    run = subprocess.run([PLANT_RENDER, "--quiet", "--replay", replayed, "--digest"], capture_output=True, text=True, check=True)
    return run.stdout.strip()


def fragment(driver):
    return driver.execute_script("return location.hash")


def saved_picture(driver, downloads):
    """Ctrl+S, and the PNG it downloads."""
    before = set(glob.glob(os.path.join(downloads, "plant-*.png")))
    ActionChains(driver).key_down(Keys.CONTROL).send_keys("s").key_up(Keys.CONTROL).perform()
    found = wait_for(lambda: set(glob.glob(os.path.join(downloads, "plant-*.png"))) - before, 20, "the saved picture")
    with open(found.pop(), "rb") as file:
        return file.read()


def message(driver):
    wait_for(lambda: driver.execute_script("return document.getElementById('message').open"), 30, "a message")
    return driver.find_element(By.ID, "message-text").get_attribute("textContent")


def close_message(driver):
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    wait_for(lambda: not driver.execute_script("return document.getElementById('message').open"), 5, "the message to close")


def opened_at(driver, address):
    """Opens an address afresh (a new document, even where only the fragment differs) and waits
    until the page is free, its link drawn or refused."""
    driver.get("about:blank")
    driver.get(address)
    wait_for(lambda: driver.execute_script("return document.body.dataset.busy === ''"), 60, "the page and its link")


def fragment_of(address):
    return address[address.index("#"):]


def write_file(path, data):
    with open(path, "wb") as file:
        file.write(data)
    return path


def link_follows_presses(driver, url, downloads):
    """Answer 2, then 5, at a frozen clock: the address holds each picture, the query kept, and no
    history entry is added. Gives the address and the saved PNG."""
    opened(driver, url + "?clock=43200.25")
    history = driver.execute_script("return history.length")
    press(driver, "2")
    one = fragment(driver)
    check(one.startswith("#plant=1&") and len(one) <= 110, f"one press's link is {len(one)} characters after the address: {one}")
    press(driver, "5")
    address = driver.current_url
    check(address.startswith(url + "?clock=43200.25#plant=1&") and "~5d:" in address and
          driver.execute_script("return history.length") == history,
          "after a second press the address holds both, keeps ?clock=, and the history has no entry more")
    saved = saved_picture(driver, downloads)
    check(digest(fragment(driver)) == digest(write_file(os.path.join(WORK_DIR, "saved.png"), saved)),
          "plant-render --replay of the link gives the digest of the picture saved from the page")
    return address, saved


def link_opened_elsewhere(address, saved, url):
    """The address in a fresh profile at 1280 x 900 and a pixel ratio of 1.5: plant-render's
    replay of the saved PNG at that scale, pixel for pixel, with the same recipe; then eight more
    presses continue it, and its ten presses' link stays short."""
    downloads = os.path.join(WORK_DIR, "elsewhere")
    os.makedirs(downloads)
    with chromium(downloads) as driver:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 1280, "height": 900, "deviceScaleFactor": 1.5, "mobile": False})
        started = time.monotonic()
        opened_at(driver, address)
        print(f"        the address opened, its picture drawn, in {time.monotonic() - started:.2f} s")
        first = fragment(driver)
        scale = re.search(r"&scale=([0-9.]+)&", first).group(1)
        reference = os.path.join(WORK_DIR, "elsewhere.png")
        subprocess.run([PLANT_RENDER, "--quiet", "--replay", os.path.join(WORK_DIR, "saved.png"), "--scale", scale,
                        "--output", reference], check=True)
        with open(reference, "rb") as file:
            reference = file.read()
        check(rgb_of_png(canvas_png(driver)) == rgb_of_png(reference),
              f"the link opened in a fresh browser at 1280x900 and ratio 1.5 draws plant-render's replay at scale {scale}")
        without_program = lambda png: re.sub(r"^program .*\n", "", recipe_of(png), flags=re.M)
        again = saved_picture(driver, downloads)
        check(without_program(again) == without_program(reference) and
              without_program(again).split("\n")[2:] == without_program(saved).split("\n")[2:],
              "its saved picture carries plant-render's recipe, and the presses of the first page's")
        driver.execute_script("window.settledCount = 0;"
                              "document.addEventListener('plant-settled', () => ++window.settledCount);")
        for answer in ["3", "1", "4", "1", "5", "9", "2", "6"]:
            press(driver, answer)
        ten = fragment(driver)
        presses = lambda link: link.split("&presses=")[1].split("&n=")[0]
        check(presses(first) == presses(address) and ten.endswith("&n=10") and
              presses(ten).startswith(presses(first) + "~") and len(ten) <= 400,
              f"eight presses more continue the link's recipe; ten presses' link is {len(ten)} characters: {ten}")


def bad_links_draw_nothing(driver, url):
    """A few of the bad links, opened: said in Russian, nothing drawn. A link past the page's own
    limits at the screen's scale is refused too, before drawing, as a picture past them is."""
    said = {
        "cut after its last field's name": "Ссылка обрезана.",
        "a letter outside ASCII": "В ссылке есть символ не из ASCII (U+00FC).",
        "a repeated field": "В ссылке повторяется поле \"scale\".",
        "a thousand and one presses": "В ссылке больше 1000 нажатий.",
    }
    table = dict(BAD_LINKS)
    too_large = "#plant=1&area=9000x9000&scale=1&presses=2d:43200.25*44926&n=1"
    said_too_large = "Не удалось прочитать ссылку: рисунок слишком велик: 9000 x 9000 точек, больше 33554432."
    for what, link, words in [*((what, table[what], words) for what, words in said.items()),
                              ("an area past the page's limits", too_large, said_too_large)]:
        opened_at(driver, url + "?clock=43200.25" + link)
        shown = message(driver)
        close_message(driver)
        size, pixels = rgb_of_png(canvas_png(driver))
        check(shown == REFUSED + words and set(pixels) == {255},
              f"{what}: opened, it is said \"{shown}\" and nothing is drawn ({size} white)")


def pasted_and_dropped_links(driver, url):
    """On a page with a picture: every bad link pasted is refused in the module's words and the
    picture stays; a good link pasted, and one dropped as text/uri-list, are drawn."""
    opened(driver, url + "?clock=43200.25")
    press(driver, "1")
    before = canvas_png(driver)
    refused = []
    for what, link in BAD_LINKS:
        count = settles(driver)
        paste(driver, link)
        wait_for(lambda: settles(driver) > count and idle(driver), 60, what)
        shown = message(driver)
        close_message(driver)
        if not shown.startswith(REFUSED) or len(shown) <= len(REFUSED):
            refused.append(what)
    check(not refused and canvas_png(driver) == before,
          f"each of {len(BAD_LINKS)} bad links pasted is refused in words and the picture stays ({refused or 'all said'})")
    drawn = ["--answer", "3", "--clock", "1234.5", "--size", "700x500"]
    good = subprocess.run([PLANT_RENDER, "--quiet", *drawn, "--link"], capture_output=True, text=True, check=True).stdout.strip()
    reference = subprocess.run([PLANT_RENDER, "--quiet", *drawn, "--output", "-"], capture_output=True, check=True).stdout
    typed = lambda driver, address: driver.execute_script("location.hash = arguments[0]", fragment_of(address))
    for how, carry in [("pasted", paste), ("dropped as a link", drop_address), ("put into the open page's address", typed)]:
        driver.execute_script("history.replaceState(null, '', location.pathname + location.search)")
        count = settles(driver)
        carry(driver, url + good)
        wait_for(lambda: settles(driver) > count and idle(driver), 60, f"the link {how}")
        check(rgb_of_png(canvas_png(driver)) == rgb_of_png(reference) and fragment(driver) == good,
              f"a link {how} is drawn as plant-render draws its press, and the address holds it")


def share_waits_for_a_stop(driver):
    """L during a drawing says to wait, in the words Ctrl+S says it in; Escape then stops it, and
    the address holds the stopped press."""
    press(driver, "100000", wait=False)
    wait_for(lambda: driver.execute_script("return window.checkpoint > 40"), 30, "some crowns")
    share = lambda: ActionChains(driver).send_keys("l").perform()
    save = lambda: ActionChains(driver).key_down(Keys.CONTROL).send_keys("s").key_up(Keys.CONTROL).perform()
    said = []
    for key in [share, save]:
        key()
        said.append(message(driver))
        close_message(driver)
    before = settles(driver)
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    wait_for(lambda: settles(driver) > before and idle(driver), 30, "the stop")
    check(said[0] == said[1] and said[0] and re.search(r"~100000s\d+(&|:)", fragment(driver)) is not None,
          f"L during a drawing says \"{said[0]}\" as Ctrl+S does; stopped, the address holds the stopped press")


def paste(driver, text):
    driver.execute_script("""
        const carried = new DataTransfer();
        carried.setData("text/plain", arguments[0]);
        document.body.dispatchEvent(new ClipboardEvent("paste", { clipboardData: carried, bubbles: true, cancelable: true }));""",
                          text)


def drop_address(driver, address):
    driver.execute_script("""
        const carried = new DataTransfer();
        carried.setData("text/uri-list", "# a comment\\r\\n" + arguments[0]);
        carried.setData("text/plain", arguments[0]);
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: carried, bubbles: true, cancelable: true }));""",
                          address)


# A share sheet that records what it was given, the files' bytes included, as a phone's would.
STUB_SHARE = """
    window.shared = null;
    Object.defineProperty(navigator, "canShare", { configurable: true, value: (data) => true });
    Object.defineProperty(navigator, "share", { configurable: true, value: async (data) => {
      const files = [];
      for (const file of data.files || []) {
        let text = "";
        for (const byte of new Uint8Array(await file.arrayBuffer())) text += String.fromCharCode(byte);
        files.push({ name: file.name, type: file.type, bytes: btoa(text) });
      }
      window.shared = { url: data.url, files };
    } });"""

# No share sheet, and a clipboard that records the text written, or refuses it.
STUB_CLIPBOARD = """
    const refuses = arguments[0];
    window.copied = null;
    Object.defineProperty(navigator, "share", { configurable: true, value: undefined });
    Object.defineProperty(navigator, "canShare", { configurable: true, value: undefined });
    Object.defineProperty(navigator, "clipboard", { configurable: true, value: {
      writeText: async (text) => {
        if (refuses) throw new DOMException("refused", "NotAllowedError");
        window.copied = text;
      } } });"""


def share_from_menu(driver, choice):
    ActionChains(driver).context_click(driver.find_element(By.CSS_SELECTOR, "canvas.picture")).perform()
    wait_for(lambda: driver.execute_script("return document.getElementById('menu').open"), 10, "the menu")
    driver.find_element(By.CSS_SELECTOR, f'#menu button[value="{choice}"]').click()


def shared_on_a_phone(driver, url):
    """On an emulated phone with a share sheet: «Поделиться» hands it the address and a PNG named as
    Ctrl+S names it, which replays to the link's digest; the growth, as a GIF, likewise."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    opened(driver, url + "?clock=43200.25")
    press(driver, "2")
    driver.execute_script(STUB_SHARE)
    for choice, extension in [("share", "png"), ("share-growth", "gif")]:
        driver.execute_script("window.shared = null")
        share_from_menu(driver, choice)
        shared = wait_for(lambda: driver.execute_script("return window.shared"), 120, f"the share sheet ({choice})")
        files = shared["files"]
        named = len(files) == 1 and re.fullmatch(rf"plant-\d{{8}}-\d{{6}}\.{extension}", files[0]["name"])
        sent = write_file(os.path.join(WORK_DIR, f"shared.{extension}"), base64.b64decode(files[0]["bytes"])) if named else None
        link = fragment_of(shared["url"])
        check(bool(named) and shared["url"] == driver.current_url and digest(sent) == digest(link),
              f"«{choice}» on a phone shares the address and {files[0]['name'] if files else 'no file'}, "
              f"which replays to the link's digest")


def copied_without_a_share_sheet(driver):
    """Without a share sheet, L copies the whole address and says so; a clipboard that refuses is
    said, with the address to copy by hand."""
    address = driver.current_url
    for refuses, said in [(False, "Ссылка скопирована."),
                          (True, "Не удалось скопировать ссылку: браузер не дал доступа к буферу обмена. "
                                 "Скопируйте её сами:\n" + address)]:
        driver.execute_script(STUB_CLIPBOARD, refuses)
        ActionChains(driver).send_keys("l").perform()
        shown = message(driver)
        copied = driver.execute_script("return window.copied")
        close_message(driver)
        check(shown == said and copied == (None if refuses else address),
              f"without a share sheet, L with a clipboard that {'refuses' if refuses else 'takes it'} says \"{shown}\"")


def main():
    own_work_directory(WORK_DIR)
    downloads = os.path.join(WORK_DIR, "downloads")
    os.makedirs(downloads)
    with served(PAGE_DIR) as url:
        with chromium(downloads) as driver:
            address, saved = link_follows_presses(driver, url, downloads)
        link_opened_elsewhere(address, saved, url)
        with chromium(downloads) as driver:
            bad_links_draw_nothing(driver, url)
            pasted_and_dropped_links(driver, url)
            share_waits_for_a_stop(driver)
            shared_on_a_phone(driver, url)
            copied_without_a_share_sheet(driver)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
