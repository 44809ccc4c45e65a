#!/usr/bin/python3
"""Runs the axes example through the host stand-in and checks with Pillow
that its window shows tick marks (purple) and tick numbers (green) beside
the surface. The PNG is copied into KEEP_DIR for a person to look at.

    axes_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

# The colours the example sets, as the window shows them (high bytes).
TICKS, NUMBERS = (128, 0, 128), (0, 128, 0)
# Several numbers of 12-point text and their marks leave at least this many
# pixels each; a picture without labels has none.
LEAST_TICK_PIXELS = 20
LEAST_NUMBER_PIXELS = 100


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    env = dict(os.environ, TZ="UTC", LC_ALL="C")
    with tempfile.TemporaryDirectory(prefix="dalvex_axes_") as work:
        run = subprocess.run([standin, "--plugins", plugins, "--snapshots", work, script],
                             capture_output=True, text=True, env=env, timeout=120)
        sys.stdout.write(run.stdout)
        sys.stderr.write(run.stderr)
        if run.returncode != 0:
            print("the script failed", file=sys.stderr)
            return 1
        png = os.path.join(work, "dalvex_axes.png")
        if not os.path.exists(png):
            print("no file dalvex_axes.png", file=sys.stderr)
            return 1
        counts = {colour: n for n, colour in Image.open(png).convert("RGB").getcolors(1 << 20)}
        os.makedirs(keep, exist_ok=True)
        shutil.copy(png, os.path.join(keep, "dalvex_axes.png"))
    failures = []
    if counts.get(TICKS, 0) < LEAST_TICK_PIXELS:
        failures.append("tick marks missing: %d pixels" % counts.get(TICKS, 0))
    if counts.get(NUMBERS, 0) < LEAST_NUMBER_PIXELS:
        failures.append("tick numbers missing: %d pixels" % counts.get(NUMBERS, 0))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
