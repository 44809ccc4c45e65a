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
import subprocess
import sys
import tempfile

from PIL import Image

# The plot view in a new window (top, left, bottom, right); its plot area
# lies one pixel inside.
VIEW = (10, 10, 310, 410)
# The colours the example sets, as the window shows them (high bytes).
TICKS, NUMBERS = (128, 0, 128), (0, 128, 0)
# Several numbers of 12-point text and their marks leave at least this many
# pixels each; a picture without labels has none.
LEAST_TICK_PIXELS = 20
LEAST_NUMBER_PIXELS = 100


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    env = dict(os.environ, TZ="UTC", LC_ALL="C")
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_axes_") as work:
        with open(script) as f:
            text = f.read()
        mapped = "@map-scratch-drive T"
        if mapped not in text:
            print("the script does not map drive T to a scratch folder", file=sys.stderr)
            return 1
        local = os.path.join(work, "script.orvik")
        with open(local, "w") as f:
            f.write(text.replace(mapped, "@map-drive T " + work))
        run = subprocess.run([standin, "--plugins", plugins, "--snapshots", work, local],
                             capture_output=True, text=True, env=env, timeout=120)
        sys.stdout.write(run.stdout)
        sys.stderr.write(run.stderr)
        if run.returncode != 0:
            print("the script failed", file=sys.stderr)
            return 1
        window_png = os.path.join(work, "dalvex_axes.png")
        tiff = os.path.join(work, "axes.tif")
        for path in (window_png, tiff):
            if not os.path.exists(path):
                print("no file " + os.path.basename(path), file=sys.stderr)
                return 1
        top, left, bottom, right = VIEW
        window = Image.open(window_png).convert("RGB")
        area = window.crop((left + 1, top + 1, right - 1, bottom - 1))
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
