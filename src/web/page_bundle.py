"""Finishes the page's folder once its module is built: the service worker, naming exactly the
files of this build and their digest, and plant.html, the whole page in one file (its scripts, the
worker, the module and its WebAssembly inside), which runs opened from disk, with no server and no
network, and can be mailed or copied to a stick.

Usage: page_bundle.py PAGE_DIR VERSION SERVICE_WORKER_TEMPLATE SERVED_FILE...
"""
import base64
import hashlib
import os
import re
import sys

IMPORT = re.compile(r'^import .*? from "\./([a-z_]+\.js)";\n', re.M)


def read(page_dir, name, mode="r"):
    with open(os.path.join(page_dir, name), mode) as file:
        return file.read()


def write_if_changed(path, text):
    if os.path.exists(path) and read(os.path.dirname(path), os.path.basename(path)) == text:
        return
    with open(path, "w") as file:
        file.write(text)


def modules_in_order(page_dir, first):
    """The page's ES modules from `first` down through its imports, each after those it imports."""
    ordered = []

    def visit(name):
        if name in ordered:
            return
        for imported in IMPORT.findall(read(page_dir, name)):
            visit(imported)
        ordered.append(name)

    visit(first)
    return ordered


def service_worker(page_dir, version, template_path, served):
    digest = hashlib.sha256()
    for name in served:
        digest.update(name.encode() + b"\0" + read(page_dir, name, "rb"))
    files = ", ".join(f'"{name}"' for name in ["./"] + served)
    with open(template_path) as file:
        template = file.read()
    return template.replace("@PAGE_VERSION@", f"{version}-{digest.hexdigest()[:16]}").replace("@PAGE_FILES@", files)


def inline_script(text):
    # Inside <script> only "</script" could end it early; "<\/" means the same in JavaScript's strings.
    return text.replace("</", "<\\/")


def one_file(page_dir):
    modules = []
    for name in modules_in_order(page_dir, "page.js"):
        text = IMPORT.sub("", read(page_dir, name))
        modules.append(re.sub(r"^export ", "", text, flags=re.M))
    wasm = base64.b64encode(read(page_dir, "plant.wasm", "rb")).decode()
    worker = f'self.kPlantWasm = "{wasm}";\n' + read(page_dir, "plant.js") + "\n" + read(page_dir, "worker.js")
    icon = base64.b64encode(read(page_dir, "icon.svg", "rb")).decode()
    html = read(page_dir, "index.html")
    html = html.replace('<link rel="icon" href="icon.svg" type="image/svg+xml">',
                        f'<link rel="icon" href="data:image/svg+xml;base64,{icon}" type="image/svg+xml">')
    html = re.sub(r'<link rel="(apple-touch-icon|manifest)"[^>]*>\n', "", html)
    html = re.sub(r"<script>\n  // Opened from disk.*?</script>\n", "", html, flags=re.S)  # as one file, it runs
    scripts = (f'<script type="text/plain" id="worker-source">{inline_script(worker)}</script>\n'
               f'<script type="module">\n{inline_script(chr(10).join(modules))}</script>')
    return html.replace('<script type="module" src="page.js"></script>', scripts)


def main():
    page_dir, version, template_path, served = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    write_if_changed(os.path.join(page_dir, "sw.js"), service_worker(page_dir, version, template_path, served))
    write_if_changed(os.path.join(page_dir, "plant.html"), one_file(page_dir))


if __name__ == "__main__":
    main()
