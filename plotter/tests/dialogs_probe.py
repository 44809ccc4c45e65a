#!/usr/bin/python3
"""Runs the dialogs example through the host stand-in in a folder of its own
(drive T mapped there in place of the script's scratch drive) and checks with
Pillow that the "Triangle Prefs" dialog, opened by a click on the panel's
"Triangle Settings" button, changed the picture: before it the triangles
are coloured by the colour table (greens and reds among them), after it they
are one colour in several shades (the shaded constant colour, dark red by
default). The panel, switched from the Tools view to the Display Settings
view, shows nothing of the Tools buttons any more. The PNGs are copied into
KEEP_DIR for a person to look at.

    dialogs_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR
"""
import os
import shutil
import sys
import tempfile

import scratch_run
from PIL import Image

BLACK = (0, 0, 0)
MARKER_BLUE = (0, 0, 255)
NAMES = ("dalvex_dialogs_before.png", "dalvex_dialogs.png")
# Window points where the Tools view's Clear and Factory Settings buttons
# had their right edges and the Display Settings view has nothing, and a
# point of empty panel.
FORMER_BUTTONS = ((409, 180), (400, 205))
EMPTY_PANEL = (450, 250)
# The file the Export dialog and the save dialog wrote on drive T.
EXPORTED = "dalvex_dialogs_export.png"


def surface_colours(area):
    """The colours of the filled triangles: neither the background (the
    corner pixel) nor the black edges nor the blue markers."""
    background = area.getpixel((0, 0))
    return {c: n for n, c in area.getcolors(1 << 20) if c not in (background, BLACK, MARKER_BLUE)}


def check(before, after):
    failures = []
    colours = surface_colours(before)
    greens = sum(n for (r, g, b), n in colours.items() if g > r + 50)
    reds = sum(n for (r, g, b), n in colours.items() if r > g + 50)
    if greens < 200 or reds < 200:
        failures.append("before: %d green and %d red pixels, a colour table shows both" % (greens, reds))
    colours = surface_colours(after)
    total = sum(colours.values())
    off = sum(n for (r, g, b), n in colours.items() if not (r > g + 40 and r > b + 40))
    if total < 5000:
        failures.append("after: the surface covers only %d pixels" % total)
    if off > total // 100:
        failures.append("after: %d of %d surface pixels are not red" % (off, total))
    if len(colours) < 10:
        failures.append("after: %d shades, shading gives more" % len(colours))
    return failures


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    with tempfile.TemporaryDirectory(prefix="dalvex_dialogs_") as work:
        if not scratch_run.run_in_folder(standin, plugins, script, work):
            return 1
        paths = scratch_run.outputs(work, *NAMES, EXPORTED)
        if paths is None:
            return 1
        os.makedirs(keep, exist_ok=True)
        for path in paths:
            shutil.copy(path, keep)
        areas = [scratch_run.plot_area(path) for path in paths[:2]]
        failures = check(*areas)
        window = Image.open(paths[1]).convert("RGB")
        panel = window.getpixel(EMPTY_PANEL)
        for point in FORMER_BUTTONS:
            if window.getpixel(point) != panel:
                failures.append("the panel shows %s at %s, where the Tools view's buttons were; empty "
                                "panel is %s" % (window.getpixel(point), point, panel))
        # The Export dialog's PNG file holds the plot as the window shows it
        # after the Triangle dialog, at the export's resolution factor: a
        # whole multiple of the plot area with one pixel more each way, its
        # surface in red shades.
        exported = Image.open(paths[2])
        exported.load()
        base = (areas[1].size[0] + 1, areas[1].size[1] + 1)
        factor = exported.size[0] // base[0]
        if factor < 1 or exported.size != (factor * base[0], factor * base[1]):
            failures.append("the exported PNG is %s, no multiple of %s" % (exported.size, base))
        colours = surface_colours(exported.convert("RGB"))
        red = sum(n for (r, g, b), n in colours.items() if r > g + 40 and r > b + 40)
        if red < 5000 * factor * factor or red < sum(colours.values()) * 9 // 10:
            failures.append("export: %d of %d surface pixels are red" % (red, sum(colours.values())))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
