#!/usr/bin/python3
"""Runs the grid-plots example through the host stand-in in a folder of its
own (drive T mapped there in place of the script's scratch drive) and checks
with Pillow what each window shows: filled cells in many colours, a cloud of
coloured dots, the bump's values on the base plane, and the box's walls with
dark wall-grid lines. Each exported TIFF must hold exactly its window's plot
area. The windows' PNGs and PNGs made from the TIFFs are copied into
KEEP_DIR for a person to look at.

    grid_plots_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR
"""
import os
import shutil
import sys
import tempfile

from PIL import Image

import scratch_run

# The far walls' colours (high bytes of 0x99AA, 0xCCCC and 0xF000).
WALL_DARK, WALL_LIGHT = (153, 153, 240), (204, 204, 240)
BLACK = (0, 0, 0)


def counts_of(image):
    return {colour: n for n, colour in image.getcolors(1 << 20)}


def drawn(image):
    """Pixels in another colour than the background (the corner pixel)."""
    background = image.getpixel((0, 0))
    return {c: n for c, n in counts_of(image).items() if c != background}


def check_filled(area):
    pixels = drawn(area)
    total = area.size[0] * area.size[1]
    if sum(pixels.values()) < total // 5:
        return "the filled surface covers only %d pixels" % sum(pixels.values())
    if len(pixels) < 20:
        return "the filled surface shows only %d colours" % len(pixels)
    return None


def check_cloud(area):
    pixels = drawn(area)
    # The 20 x 15 points of the grid drawn with steps of 2, dots of two
    # pixels (a few hidden behind nearer ones), no lines or polygons.
    if not 400 <= sum(pixels.values()) <= 600:
        return "the cloud has %d dot pixels" % sum(pixels.values())
    if len(pixels) < 10:
        return "the cloud's dots show only %d colours" % len(pixels)
    return None


def check_image(area):
    pixels = drawn(area)
    if len(pixels) < 40:
        return "the base image shows only %d colours" % len(pixels)
    return None


def check_walls(area):
    pixels = counts_of(area)
    for name, colour in (("dark", WALL_DARK), ("light", WALL_LIGHT)):
        if pixels.get(colour, 0) < 2000:
            return "the %s wall has %d pixels" % (name, pixels.get(colour, 0))
    # Five lines across each wall, each at least 50 pixels long.
    if pixels.get(BLACK, 0) < 5 * 2 * 50:
        return "the wall grid has %d pixels" % pixels.get(BLACK, 0)
    return None


# Window picture, TIFF (or None) and the check of the picture.
PICTURES = (
    ("dalvex_grid_filled.png", "filled.tif", check_filled),
    ("dalvex_grid_cloud.png", "cloud.tif", check_cloud),
    ("dalvex_grid_image.png", "image.tif", check_image),
    ("dalvex_grid_walls.png", None, check_walls),
)


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_grid_") as work:
        if not scratch_run.run_in_folder(standin, plugins, script, work, timeout=300):
            return 1
        os.makedirs(keep, exist_ok=True)
        for png, tiff, check in PICTURES:
            window_png = os.path.join(work, png)
            if not os.path.exists(window_png):
                failures.append("no file " + png)
                continue
            shutil.copy(window_png, os.path.join(keep, png))
            area = scratch_run.plot_area(window_png)
            failure = check(area)
            if failure:
                failures.append(png + ": " + failure)
            if tiff is None:
                continue
            path = os.path.join(work, tiff)
            if not os.path.exists(path):
                failures.append("no file " + tiff)
                continue
            picture = Image.open(path)
            picture.convert("RGB").save(os.path.join(keep, tiff.replace(".tif", "_tiff.png")))
            if picture.size != area.size:
                failures.append("%s is %s, the plot area %s" % (tiff, picture.size, area.size))
                continue
            rgb = picture.convert("RGB")
            differ = sum(1 for a, b in zip(rgb.getdata(), area.getdata()) if a != b)
            if differ:
                failures.append("%d pixels of %s differ from the window" % (differ, tiff))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
