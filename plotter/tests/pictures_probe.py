#!/usr/bin/python3
"""Runs the pictures script through the host stand-in in a folder of its own
and looks at its pictures with Pillow (see scripts/pictures.orvik):

- frame_black.png: a black frame is drawn in the near black (4095, 255, 255),
  (15, 0, 0) in 8 bits, in front of the plot as behind it: the plot area
  holds that colour and no pure black;
- one_bit.png: a one-bit image shows the plot in black on white: only those
  two colours, white the background, the wire-frame's lines black;
- smoother.png and fill.png: no pixel of the background is enclosed by the
  surface (a set of background pixels that does not reach the plot area's
  edge is a hole in it).

The pictures are copied into KEEP_DIR for a person to look at.

    pictures_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR
"""
import sys
import tempfile

import scratch_run

PICTURES = ["frame_black.png", "one_bit.png", "smoother.png", "fill.png"]
NEAR_BLACK = (15, 0, 0)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
# The default background, 0xB333 a component.
BACKGROUND = (179, 179, 179)
# A 30 x 30 wire-frame leaves far more line pixels than this.
LEAST_LINE_PIXELS = 500


def colours(area):
    return {colour: n for n, colour in area.getcolors(1 << 24)}


def enclosed(area, colour):
    """The pixels of COLOUR in AREA that no path of such pixels joins to
    AREA's edge. A path may step to any of the 8 neighbours: a line drawn
    step by step leaves the pixel beside its corners open on the diagonal."""
    width, height = area.size
    pixels = area.load()
    reached = set()
    todo = [(x, y) for x in range(width) for y in (0, height - 1)] + \
           [(x, y) for y in range(height) for x in (0, width - 1)]
    todo = [p for p in todo if pixels[p] == colour]
    reached.update(todo)
    while todo:
        x, y = todo.pop()
        for n in ((x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            if 0 <= n[0] < width and 0 <= n[1] < height and n not in reached and pixels[n] == colour:
                reached.add(n)
                todo.append(n)
    return [(x, y) for y in range(height) for x in range(width)
            if pixels[x, y] == colour and (x, y) not in reached]


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_pictures_") as work:
        if not scratch_run.run_in_folder(standin, plugins, script, work):
            return 1
        found = scratch_run.outputs(work, *PICTURES)
        if found is None:
            return 1
        frame, one_bit, smoother, fill = (scratch_run.plot_area(path) for path in found)

        seen = colours(frame)
        if seen.get(BLACK, 0) > 0:
            failures.append("frame_black.png: %d pixels of the frame are pure black" % seen[BLACK])
        if seen.get(NEAR_BLACK, 0) == 0:
            failures.append("frame_black.png: no pixel of the frame is near black")

        seen = colours(one_bit)
        others = {c: n for c, n in seen.items() if c not in (BLACK, WHITE)}
        if others:
            failures.append("one_bit.png: colours other than black and white: %s" % sorted(others.items())[:5])
        if max(seen, key=seen.get) != WHITE:
            failures.append("one_bit.png: the background is not white")
        if seen.get(BLACK, 0) < LEAST_LINE_PIXELS:
            failures.append("one_bit.png: the plot is not drawn in black (%d pixels)" % seen.get(BLACK, 0))

        for name, area in (("smoother.png", smoother), ("fill.png", fill)):
            holes = enclosed(area, BACKGROUND)
            if holes:
                failures.append("%s: %d background pixels enclosed by the surface, e.g. %s"
                                % (name, len(holes), holes[:5]))
        return scratch_run.keep_and_report(found, keep, failures)


if __name__ == "__main__":
    sys.exit(main())
