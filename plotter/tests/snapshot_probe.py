#!/usr/bin/python3
"""Runs a Dalvex script through the host stand-in with a snapshot directory of
its own, then checks the window's PNG with Pillow: the plot view's frame is
black and the plot area inside it the erased white of a window without a
plot, or, with "plotted=R,G,B", painted by the plot's drawing pass in that
background colour (8 bits a component): the area's corners, where no plot
reaches, and at least half of it have that colour.

    snapshot_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT PNG_NAME [plotted=R,G,B]
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

from scratch_run import VIEW

# The window's content size, as the plug-in lays it out.
CONTENT = (521, 348)


def main():
    standin, plugins, script, png_name = sys.argv[1:5]
    background = None
    if len(sys.argv) > 5:
        if not sys.argv[5].startswith("plotted="):
            print("unknown check " + sys.argv[5], file=sys.stderr)
            return 2
        background = tuple(int(part) for part in sys.argv[5][len("plotted="):].split(","))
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
        if background is not None:
            corners = [(left + 1, top + 1), (right - 2, top + 1), (left + 1, bottom - 2), (right - 2, bottom - 2)]
            for point in corners:
                if image.getpixel(point) != background:
                    failures.append("plot area corner %s is %s, not the background %s"
                                    % (point, image.getpixel(point), background))
            area = image.crop((left + 1, top + 1, right - 1, bottom - 1))
            painted = sum(count for count, colour in area.getcolors(area.width * area.height)
                          if colour == background)
            if painted * 2 < area.width * area.height:
                failures.append("only %d of %d plot area pixels have the background %s"
                                % (painted, area.width * area.height, background))
        else:
            for point in inside:
                if image.getpixel(point) != white:
                    failures.append("plot area pixel %s is %s" % (point, image.getpixel(point)))
        for failure in failures:
            print(failure, file=sys.stderr)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
