#!/usr/bin/python3
"""Runs the scattered-data example through the host stand-in, keeps its
pictures in the snapshot directory for a person to look at, and checks with
Pillow that each plot type drew: the colours of its markers, paths, drop
lines, triangles and contours in the plot area, by pixel counts well under
what the example draws and far over what a missing layer leaves. The
triangle surface, coloured by height with the default "Grays", spans that
ramp from near black to near white.

    scattered_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT SNAPSHOT_DIR
"""
import os
import sys

import scratch_run

BACKGROUND = (179, 179, 179)
BLUE, RED, GREEN, YELLOW = (0, 0, 255), (255, 0, 0), (0, 255, 0), (255, 255, 0)
# The drop lines' colour, dropLinesRGB=(0,40000,0).
DROP_GREEN = (0, 156, 0)

# Picture: [(colour or "painted" or "colours" or a range of greys, at
# least)].
DARK_GREYS, LIGHT_GREYS = (1, 40), (215, 255)
CHECKS = {
    "dalvex_marker_sheet.png": [(BLUE, 1000)],
    "dalvex_scatter_markers.png": [(BLUE, 4000)],
    "dalvex_triangle_surface.png": [("painted", 15000), ("colours", 20), (DARK_GREYS, 300),
                                    (LIGHT_GREYS, 400)],
    "dalvex_scatter_path.png": [(DROP_GREEN, 5000), (RED, 2000)],
    "dalvex_triangle_object.png": [(YELLOW, 4000), (BLUE, 2000)],
    "dalvex_contours.png": [(GREEN, 200), (RED, 2000)],
    "dalvex_smoother_fill.png": [("painted", 15000), ("colours", 20)],
}


def main():
    standin, plugins, script, snapshots = sys.argv[1:5]
    os.makedirs(snapshots, exist_ok=True)
    if not scratch_run.run_script(standin, plugins, script, snapshots, timeout=300):
        return 1
    failures = []
    for name, checks in CHECKS.items():
        path = os.path.join(snapshots, name)
        if not os.path.exists(path):
            failures.append("no snapshot " + name)
            continue
        area = scratch_run.plot_area(path)
        counts = {colour: count for count, colour in area.getcolors(area.width * area.height)}
        for what, least in checks:
            if what == "painted":
                found = sum(n for colour, n in counts.items() if colour != BACKGROUND)
            elif what == "colours":
                found = len(counts)
            elif what in (DARK_GREYS, LIGHT_GREYS):
                low, high = what
                found = sum(n for (r, g, b), n in counts.items() if r == g == b and low <= r <= high)
            else:
                found = counts.get(what, 0)
            if found < least:
                failures.append("%s: %s %d, expected at least %d" % (name, what, found, least))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
