#!/usr/bin/python3
"""Runs the wire-frame TIFF example through the host stand-in in a folder of
its own (drive T mapped there in place of the script's scratch drive), then
checks with Pillow that the window shows a drawn surface and that the TIFF
file holds exactly the window's plot area. The window's PNG and a PNG made
from the TIFF are copied into KEEP_DIR for a person to look at.

    tiff_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR
"""
import os
import shutil
import sys
import tempfile

from PIL import Image

import scratch_run

# The default line colours: the top side red, the bottom side blue.
TOP, BOTTOM = (255, 0, 0), (0, 0, 255)
# A drawn 40 x 30 grid leaves far more line pixels than this.
LEAST_LINE_PIXELS = 2000


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_tiff_") as work:
        if not scratch_run.run_in_folder(standin, plugins, script, work):
            return 1
        found = scratch_run.outputs(work, "dalvex_wireframe.png", "bump.tif")
        if found is None:
            return 1
        window_png, tiff = found
        area = scratch_run.plot_area(window_png)
        counts = {colour: n for n, colour in area.getcolors(1 << 16)}
        lines = counts.get(TOP, 0) + counts.get(BOTTOM, 0)
        if counts.get(TOP, 0) == 0 or lines < LEAST_LINE_PIXELS:
            failures.append("the surface is not drawn: %d line pixels" % lines)

        picture = Image.open(tiff)
        if picture.mode != "P":
            failures.append("the TIFF is %s, not a palette image" % picture.mode)
        if picture.size != area.size:
            failures.append("the TIFF is %s, the plot area %s" % (picture.size, area.size))
        else:
            rgb = picture.convert("RGB")
            differ = sum(1 for a, b in zip(rgb.getdata(), area.getdata()) if a != b)
            if differ:
                failures.append("%d pixels of the TIFF differ from the window" % differ)
        os.makedirs(keep, exist_ok=True)
        shutil.copy(window_png, os.path.join(keep, "dalvex_wireframe.png"))
        picture.convert("RGB").save(os.path.join(keep, "dalvex_wireframe_tiff.png"))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
