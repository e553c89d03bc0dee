"""The page served on 127.0.0.1 and opened in headless Chromium, for the browser tests.

Both are started here and stopped on leaving: the server is a thread of this process, Chromium
runs with a fresh profile in a private directory under /tmp and with nothing that reaches the network.
"""
import contextlib
import functools
import http.server
import os
import shutil
import subprocess
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--disable-dev-shm-usage", "--window-size=1024,768"]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def own_work_directory(work_dir):
    """A fresh work directory, and HOME and TMPDIR inside it for everything the test runs (the
    renderer's scratch files among them), so that nothing is left outside it. Chromium's sockets
    need a short path: see chromium()."""
    shutil.rmtree(work_dir, ignore_errors=True)
    for variable in ("HOME", "TMPDIR"):
        os.environ[variable] = os.path.join(work_dir, variable.lower())
        os.makedirs(os.environ[variable])


@contextlib.contextmanager
def served(directory):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=directory))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()
        thread.join()


@contextlib.contextmanager
def private_directory():
    """A directory of this process's own under /tmp, removed on leaving whatever happened.

    Chromium keeps a socket in its TMPDIR, and a socket's path may not pass 107 bytes: a directory
    inside the build folder is too long wherever the checkout lies deep, and Chromium exits at start.
    """
    directory = tempfile.mkdtemp(prefix="plant-chromium-", dir="/tmp")
    try:
        yield directory
    finally:
        for _ in range(50):  # Chromium's last child may still be writing its profile as it ends
            shutil.rmtree(directory, ignore_errors=True)
            if not os.path.lexists(directory):
                break
            time.sleep(0.1)
        else:
            shutil.rmtree(directory)  # says why it stays


@contextlib.contextmanager
def chromium(downloads):
    for program in ("/usr/bin/chromium", "/usr/bin/chromedriver"):
        if not os.access(program, os.X_OK):
            raise SystemExit(f"{program} is not installed: scripts/install-deps --web-tests installs it")
    with private_directory() as private:
        # Its profile, home and temporary files all in the private directory, none elsewhere.
        environment = {**os.environ, "HOME": os.path.join(private, "home"), "TMPDIR": os.path.join(private, "tmp")}
        for variable in ("HOME", "TMPDIR"):
            os.mkdir(environment[variable])
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in CHROMIUM_FLAGS + [f"--user-data-dir={os.path.join(private, 'profile')}"]:
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver", env=environment), options=options)
        try:
            driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
            yield driver
        finally:
            driver.quit()


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"waited {seconds} s for {what}")


def rgb_of_png(png_bytes):
    """The pixels of a PNG as raw RGB bytes, through ImageMagick, with its size."""
    size = subprocess.run(["identify", "-format", "%wx%h", "png:-"], input=png_bytes, capture_output=True, check=True)
    raw = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png_bytes, capture_output=True, check=True)
    return size.stdout.decode(), raw.stdout
