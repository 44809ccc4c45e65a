#!/usr/bin/python3
"""Runs a Dalvex script through the host stand-in with a snapshot directory of
its own, then checks the window's PNG with Pillow: the plot view's frame is
black and the plot area inside it white, or, with "plotted", no longer the
erased white of a window without a plot.

    snapshot_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT PNG_NAME [plotted]
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

# The plot view's rectangle in a new window (top, left, bottom, right) and the
# window's content size, as the plug-in lays them out.
VIEW = (10, 10, 310, 410)
CONTENT = (420, 320)


def main():
    standin, plugins, script, png_name = sys.argv[1:5]
    plotted = len(sys.argv) > 5 and sys.argv[5] == "plotted"
    env = dict(os.environ, TZ="UTC", LC_ALL="C")
    with tempfile.TemporaryDirectory(prefix="dalvex_snapshot_") as snapshots:
        run = subprocess.run([standin, "--plugins", plugins, "--snapshots", snapshots, script],
                             capture_output=True, text=True, env=env, timeout=120)
        sys.stdout.write(run.stdout)
        sys.stderr.write(run.stderr)
        if run.returncode != 0:
            print("the script failed", file=sys.stderr)
            return 1
        path = os.path.join(snapshots, png_name)
        if not os.path.exists(path):
            print("no snapshot " + png_name, file=sys.stderr)
            return 1
        with Image.open(path) as opened:
            opened.verify()
        image = Image.open(path).convert("RGB")
        failures = []
        if image.size != CONTENT:
            failures.append("size %s, expected %s" % (image.size, CONTENT))
        top, left, bottom, right = VIEW
        black, white = (0, 0, 0), (255, 255, 255)
        frame = [(left, top), (right - 1, top), (left, bottom - 1), (right - 1, bottom - 1),
                 ((left + right) // 2, top), (left, (top + bottom) // 2)]
        inside = [(left + 1, top + 1), ((left + right) // 2, (top + bottom) // 2), (right - 2, bottom - 2)]
        for point in frame:
            if image.getpixel(point) != black:
                failures.append("frame pixel %s is %s" % (point, image.getpixel(point)))
        if plotted:
            area = image.crop((left + 1, top + 1, right - 1, bottom - 1))
            if area.getcolors(1) == [(area.width * area.height, white)]:
                failures.append("the plot area is erased white")
        else:
            for point in inside:
                if image.getpixel(point) != white:
                    failures.append("plot area pixel %s is %s" % (point, image.getpixel(point)))
        for failure in failures:
            print(failure, file=sys.stderr)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
