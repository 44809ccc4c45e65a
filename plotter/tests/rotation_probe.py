#!/usr/bin/python3
"""Runs the mouse-rotation example through the host stand-in, keeps its three
pictures in the snapshot directory for a person to look at, and checks with
Pillow that the plot was drawn before the drag and that the drag and the spin
each changed what the plot area shows.

    rotation_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT SNAPSHOT_DIR
"""
import sys

import scratch_run

BACKGROUND = (179, 179, 179)
NAMES = ["dalvex_rotation_before.png", "dalvex_rotation_dragged.png", "dalvex_rotation_spun.png"]


def main():
    standin, plugins, script, snapshots = sys.argv[1:5]
    paths = scratch_run.fresh_snapshots(standin, plugins, script, snapshots, NAMES)
    if paths is None:
        return 1
    areas = [scratch_run.plot_area(path) for path in paths]
    failures = []
    for name, area in zip(NAMES, areas):
        painted = sum(1 for pixel in area.getdata() if pixel != BACKGROUND)
        background = area.width * area.height - painted
        # The plot's background fills most of the area, the surface's lines
        # some thousands of pixels of it.
        if background < area.width * area.height // 2 or painted < 3000:
            failures.append("%s: %d pixels painted over %d of background" % (name, painted, background))
    for (first, a), (second, b) in zip(zip(NAMES, areas), zip(NAMES[1:], areas[1:])):
        if a.tobytes() == b.tobytes():
            failures.append("%s shows the same plot as %s" % (second, first))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
