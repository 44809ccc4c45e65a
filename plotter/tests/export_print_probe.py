#!/usr/bin/python3
"""Runs the export-and-print example through the host stand-in in a folder of
its own (drive T mapped there in place of the script's scratch drive), then
checks the PNG file with pngcheck and Pillow (four times the plot area, the
surface drawn in it), the printed page the print manager kept (a letter page
at 72 dots per inch with the surface on it) and the file the save dialog's
255-character path named. The PNG file and the page are copied into KEEP_DIR
for a person to look at.

    export_print_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

import scratch_run

# The default colour of the surface's top side.
TOP = (255, 0, 0)
# The arrow line's colour, drawLineRGB={0,0,65535}.
ARROW = (0, 0, 255)
# The picture's resolution factor: SAVERESOLUTION's 288 dots per inch.
FACTOR = 4
# A letter page at 72 dots per inch.
PAGE = (612, 792)
# A drawn 40 x 30 grid leaves far more line pixels than this, even on the
# page's smaller plot.
LEAST_LINE_PIXELS = 1000


def pixels_of(image, colour):
    counts = {found: n for n, found in image.convert("RGB").getcolors(1 << 24)}
    return counts.get(colour, 0)


def red_pixels(image):
    return pixels_of(image, TOP)


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    with open(script) as f:
        chosen = re.search(r"@answer-save-file T:\\(\S+)", f.read())
    if chosen is None or len("T:\\" + chosen.group(1)) != 255:
        print("the script answers no save dialog with a 255-character path", file=sys.stderr)
        return 1
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_export_") as work:
        if not scratch_run.run_in_folder(standin, plugins, script, work):
            return 1
        found = scratch_run.outputs(work, "dalvex_export_print.png", "p.png", "print-1-1.png", chosen.group(1))
        if found is None:
            return 1
        window_png, png, page_png, long_png = found
        area = scratch_run.plot_area(window_png)

        check = subprocess.run(["pngcheck", png], capture_output=True, text=True)
        if check.returncode != 0 or "OK" not in check.stdout:
            failures.append("pngcheck refuses p.png: " + check.stdout + check.stderr)
        picture = Image.open(png)
        picture.load()
        wanted = (FACTOR * (area.size[0] + 1), FACTOR * (area.size[1] + 1))
        if picture.size != wanted:
            failures.append("p.png is %s, not %s" % (picture.size, wanted))
        if red_pixels(picture) < LEAST_LINE_PIXELS:
            failures.append("the surface is not drawn in p.png")
        # The arrow line, three pixels wide, crosses a good part of the plot.
        if pixels_of(area, ARROW) < 200 or pixels_of(picture, ARROW) < 200 * FACTOR:
            failures.append("the arrow line is not drawn in the window and in p.png")
        if list(Image.open(long_png).convert("RGB").getdata()) != list(picture.convert("RGB").getdata()):
            failures.append("the file the save dialog chose differs from p.png")

        page = Image.open(page_png)
        if page.size != PAGE:
            failures.append("the page is %s, not %s" % (page.size, PAGE))
        if red_pixels(page) < LEAST_LINE_PIXELS:
            failures.append("the surface is not printed on the page")

        os.makedirs(keep, exist_ok=True)
        shutil.copy(png, os.path.join(keep, "dalvex_export_print_p.png"))
        shutil.copy(page_png, os.path.join(keep, "dalvex_export_print_page.png"))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
