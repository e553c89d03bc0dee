#!/usr/bin/env python3
"""Every request the page's worker takes, by the module's entry or by the worker itself, is named
in the README's list of them, and the list names none that the code does not take.

    readme_requests.py ENTRY_POINTS_CPP WORKER_JS README
"""
import re
import sys


def main():
    entry, worker, readme = sys.argv[1:4]
    code = set(re.findall(r'type == "([a-z]+)"', open(entry, encoding="utf-8").read()))
    code |= set(re.findall(r'request\.type === "([a-z]+)"', open(worker, encoding="utf-8").read()))
    text = open(readme, encoding="utf-8").read()
    found = re.search(r"each answered\s+by\s+the\s+module's\s+one\s+entry\s+\(`handle`\):(.*?)A test\s+holds this list", text, re.S)
    if not found:
        print("FAILED: the README no longer lists the page's requests")
        sys.exit(1)
    listed = set(re.findall(r"`([a-z]+)`", found.group(1)))
    print(f"the code takes {sorted(code)}; the README lists {sorted(listed)}")
    missing, extra = code - listed, listed - code
    if missing:
        print(f"FAILED: the README does not list {sorted(missing)}")
    if extra:
        print(f"FAILED: the README lists {sorted(extra)}, which the code does not take")
    sys.exit(1 if missing or extra else 0)


if __name__ == "__main__":
    main()
