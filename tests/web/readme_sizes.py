#!/usr/bin/env python3
"""The README's sizes of the page are the build's: the served files of build/web and plant.html,
in megabytes to two decimals, wherever the README gives them.

    readme_sizes.py PAGE_DIR README
"""
import os
import re
import sys


def main():
    page_dir, readme = sys.argv[1:3]
    served = sum(os.path.getsize(os.path.join(page_dir, name)) for name in os.listdir(page_dir) if name != "plant.html")
    whole = os.path.getsize(os.path.join(page_dir, "plant.html"))
    measured = {"served": f"{served / 1e6:.2f}", "plant.html": f"{whole / 1e6:.2f}"}
    text = open(readme, encoding="utf-8").read()
    # Each figure where the README says it: what the page weighs served, and in one file.
    places = [
        ("plant.html", r"`build/web/plant\.html` \(([0-9.]+) MB\)"),
        ("served", r"Copy the other files of `build/web` \(([0-9.]+) MB"),
        ("served", r"Its served files weigh ([0-9.]+) MB"),
        ("plant.html", r"`plant\.html`, the\s+same page in one file, ([0-9.]+) MB"),
    ]
    wrong = []
    for what, pattern in places:
        found = re.search(pattern, text)
        if not found:
            wrong.append(f"the README no longer says /{pattern}/")
        elif found.group(1) != measured[what]:
            wrong.append(f"the README says {found.group(1)} MB for {what}, the build makes {measured[what]} MB")
    print(f"build/web: served files {measured['served']} MB, plant.html {measured['plant.html']} MB")
    for line in wrong:
        print("FAILED:", line)
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
