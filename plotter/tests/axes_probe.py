#!/usr/bin/python3
"""Runs the axes example through the host stand-in in a folder of its own
(drive T mapped there in place of the script's scratch drive) and checks
with Pillow that the window shows tick marks (purple) and tick numbers
(green) beside the surface, and that the exported TIFF file shows them at
the same places. The window's PNG and a PNG made from the TIFF are copied
into KEEP_DIR for a person to look at.

    axes_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR
"""
import os
import shutil
import sys
import tempfile

from PIL import Image

import scratch_run

# The colours the example sets, as the window shows them (high bytes).
TICKS, NUMBERS = (128, 0, 128), (0, 128, 0)
# Several numbers of 12-point text and their marks leave at least this many
# pixels each; a picture without labels has none.
LEAST_TICK_PIXELS = 20
LEAST_NUMBER_PIXELS = 100


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_axes_") as work:
        if not scratch_run.run_in_folder(standin, plugins, script, work):
            return 1
        found = scratch_run.outputs(work, "dalvex_axes.png", "axes.tif")
        if found is None:
            return 1
        window_png, tiff = found
        area = scratch_run.plot_area(window_png)
        counts = {colour: n for n, colour in area.getcolors(1 << 16)}
        if counts.get(TICKS, 0) < LEAST_TICK_PIXELS:
            failures.append("tick marks missing: %d pixels" % counts.get(TICKS, 0))
        if counts.get(NUMBERS, 0) < LEAST_NUMBER_PIXELS:
            failures.append("tick numbers missing: %d pixels" % counts.get(NUMBERS, 0))

        picture = Image.open(tiff)
        if picture.mode != "P":
            failures.append("the TIFF is %s, not a palette image" % picture.mode)
        rgb = picture.convert("RGB")
        if picture.size != area.size:
            failures.append("the TIFF is %s, the plot area %s" % (picture.size, area.size))
        else:
            # The TIFF's palette has no purple or green of these shades: at
            # every place where the window shows a label pixel the TIFF shows
            # one palette colour, and not the background.
            background = max(rgb.getcolors(1 << 16))[1]
            for name, colour in (("tick marks", TICKS), ("tick numbers", NUMBERS)):
                found = {b for a, b in zip(area.getdata(), rgb.getdata()) if a == colour}
                if len(found) != 1 or background in found:
                    failures.append("the TIFF's %s are %s" % (name, sorted(found)))
        os.makedirs(keep, exist_ok=True)
        shutil.copy(window_png, os.path.join(keep, "dalvex_axes.png"))
        rgb.save(os.path.join(keep, "dalvex_axes_tiff.png"))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
