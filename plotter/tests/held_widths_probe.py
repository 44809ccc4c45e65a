#!/usr/bin/python3
"""Line widths and tick lengths held to what a plot can draw (see
scripts/held_widths.orvik). The probe writes experiments that keep the
reopening example's styled window as its settings block with lineWidth
1e10 and 1e308 and ticksLength 250, 300 and 32767, runs the script in a
folder of its own (drive T) and looks at its pictures with Pillow:

- by keyword, a width or length past the range is left out: the window's
  plot is the plain one, pixel for pixel, and draws the surface;
- a width of half a pixel draws as one pixel does;
- from a block, a width or length past the range is held to the widest pen
  and the longest tick: the reopened window's plot is the styled window's
  drawn with lineWidth=100 or ticksLength=100, pixel for pixel, and shows
  the surface's colours;
- the printed pages, at 72 dots per inch where the screen has 96, show the
  surface's colours at the default width and at half a pixel, the line in
  front of it, and markers of half size 1;
- tick labels of a size past 16 bits are drawn at the largest size, not at
  the size the low 16 bits give.

The pictures are copied into KEEP_DIR for a person to look at.

    held_widths_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR
"""
import os
import re
import struct
import sys
import tempfile

from PIL import Image

import scratch_run

BLOCK = os.path.join("data", "dalvex", "styled_little_endian.oxp")
# The settings in the block: the 20-byte file header, the window's 28-byte
# entry, the settings at 4342 in the record; lineWidth (a double) at 516 and
# ticksLength (16 bits) at 532 in the settings.
SETTINGS = 20 + 28 + 4342
BLOCKS = {
    "wide_1e10.oxp": (516, "<d", 1e10),
    "wide_1e308.oxp": (516, "<d", 1e308),
    "ticks_250.oxp": (532, "<h", 250),
    "ticks_300.oxp": (532, "<h", 300),
    "ticks_32767.oxp": (532, "<h", 32767),
}
# Each picture with the one it must equal.
SAME = [
    ("wide_1e10.png", "plain.png"), ("wide_1e308.png", "plain.png"),
    ("ticks_250.png", "plain.png"), ("ticks_300.png", "plain.png"), ("ticks_32767.png", "plain.png"),
    ("half.png", "one.png"),
    ("block_wide_1e10.png", "held_wide.png"), ("block_wide_1e308.png", "held_wide.png"),
    ("block_ticks_250.png", "held_ticks.png"), ("block_ticks_300.png", "held_ticks.png"),
    ("block_ticks_32767.png", "held_ticks.png"),
    ("labels_65545.png", "labels_32767.png"),
]
# Pictures that must differ from each other.
DIFFERENT = [("labels_65545.png", "labels_9.png")]
PAGES = ["print-1-1.png", "print-2-1.png", "print-3-1.png"]
TOP = (255, 0, 0)
LINE = (0, 0, 255)
MARKER = (0, 156, 0)
# The styled window's top side (65535, 32768, 0) and its background.
STYLED_TOP = (255, 128, 0)
# A 40 x 30 wire-frame leaves far more line pixels than this, also on the
# page's smaller plot, and 50 markers of half size 1 more than this.
LEAST_SURFACE_PIXELS = 1000
LEAST_LINE_PIXELS = 50
LEAST_MARKER_PIXELS = 100


def with_setting(text, offset, form, value):
    """The experiment TEXT with the setting at OFFSET of its Dalvex block
    packed as FORM from VALUE."""
    match = re.search(r'^settings "dalvex" ([0-9a-f]+)$', text, re.M)
    block = bytearray(bytes.fromhex(match.group(1)))
    at = SETTINGS + offset
    block[at:at + struct.calcsize(form)] = struct.pack(form, value)
    return text[:match.start(1)] + block.hex() + text[match.end(1):]


def count(image, colour):
    return {c: n for n, c in image.convert("RGB").getcolors(1 << 24)}.get(colour, 0)


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    examples = os.path.join(os.path.dirname(os.path.abspath(script)), "..", "..", "..", "examples")
    with open(os.path.join(examples, BLOCK), encoding="latin-1") as f:
        styled = f.read()
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_widths_") as work:
        for name, (offset, form, value) in BLOCKS.items():
            with open(os.path.join(work, name), "w", encoding="latin-1") as f:
                f.write(with_setting(styled, offset, form, value))
        if not scratch_run.run_in_folder(standin, plugins, script, work):
            return 1
        names = sorted({name for pair in SAME + DIFFERENT for name in pair})
        found = scratch_run.outputs(work, *(names + PAGES))
        if found is None:
            return 1
        areas = {name: scratch_run.plot_area(os.path.join(work, name)) for name in names}
        for picture, original in SAME:
            failure = scratch_run.differs(areas[original], areas[picture], picture)
            if failure is not None:
                failures.append(failure)
        for picture, other in DIFFERENT:
            if scratch_run.differs(areas[other], areas[picture], picture) is None:
                failures.append("%s is drawn as %s" % (picture, other))
        if count(areas["plain.png"], TOP) < LEAST_SURFACE_PIXELS:
            failures.append("plain.png: the surface is not drawn")
        for name in ("held_wide.png", "held_ticks.png"):
            if count(areas[name], STYLED_TOP) < LEAST_SURFACE_PIXELS:
                failures.append("%s: the surface is not drawn" % name)
        pages = {name: Image.open(os.path.join(work, name)) for name in PAGES}
        for name in PAGES[:2]:
            if count(pages[name], TOP) < LEAST_SURFACE_PIXELS:
                failures.append("%s: the surface is not printed" % name)
            if count(pages[name], LINE) < LEAST_LINE_PIXELS:
                failures.append("%s: the line in front of the surface is not printed" % name)
        if count(pages[PAGES[2]], MARKER) < LEAST_MARKER_PIXELS:
            failures.append("%s: the markers are not printed" % PAGES[2])
        return scratch_run.keep_and_report(found, keep, failures)


if __name__ == "__main__":
    sys.exit(main())
