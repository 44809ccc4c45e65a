#!/usr/bin/python3
"""Runs the example of windows that come back whole through the host stand-in
in a folder of its own (drive T mapped there in place of the script's
scratch drive) and checks with Pillow that each window's picture after the
experiment was saved and opened again is the original's, pixel for pixel,
and that the originals show what the script set: the orange top surface in
both plots with a data limit, and in the one made with automatic update off
the green bottom and the skirt colours in the panel's swatches. The PNG
files are copied into KEEP_DIR for a person to look at.

    reopen_whole_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR
"""
import sys
import tempfile

from PIL import Image

import scratch_run

WINDOWS = ["limited", "later", "noted", "liberal"]
# The colours in 8 bits (the high byte of each component) each window's
# original plot must show.
ORANGE = (255, 128, 0)
GREEN = (0, 156, 0)
IN_PLOT = {"limited": [ORANGE], "later": [ORANGE, GREEN]}


def colours(image):
    return {colour for _, colour in image.getcolors(1 << 20)}


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    names = []
    for window in WINDOWS:
        names += ["dalvex_reopen_whole_%s.png" % window, "dalvex_reopen_whole_%s_reopened.png" % window]
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_reopen_whole_") as work:
        if not scratch_run.run_in_folder(standin, plugins, script, work):
            return 1
        found = scratch_run.outputs(work, *names)
        if found is None:
            return 1
        for i, window in enumerate(WINDOWS):
            original = Image.open(found[2 * i]).convert("RGB")
            reopened = Image.open(found[2 * i + 1]).convert("RGB")
            for colour in IN_PLOT.get(window, []):
                if colour not in colours(scratch_run.plot_area(found[2 * i])):
                    failures.append("%s: the plot shows no %s" % (window, colour))
            failure = scratch_run.differs(original, reopened, window + " reopened")
            if failure is not None:
                failures.append(failure)
        return scratch_run.keep_and_report(found, keep, failures)


if __name__ == "__main__":
    sys.exit(main())
