#!/usr/bin/python3
"""Runs z_titles.orvik through the host stand-in and looks at each pair of
pictures it takes, one plot drawn with its z titles and without them: the
titles are either left out, and the two pictures are the same pixel for
pixel, or shown, and then every label pixel (the numbers' green) stands
inside the plot area, clear of its frame, with more of them than without
the titles. Which of the two each plot gets is fixed below; the pictures
are kept in KEEP_DIR for a person to look at.

    z_titles_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR
"""
import sys
import tempfile

from PIL import Image

import scratch_run

LABELS = (0, 128, 0)
FRAME = (0, 0, 0)
# The plot, whether its z titles are shown.
CASES = (
    # 17-character numbers at the automatic size take the room the titles
    # would need: the titles give way.
    ("long_auto", False),
    # The same numbers at 10 points leave room for them.
    ("long_10", True),
    ("short_auto", True),
)


def plot_frame(picture):
    """The plot area's frame (left, top, right, bottom): the first and last
    black pixels across the middle row and down the middle of the area."""
    width, height = picture.size
    row = [x for x in range(width) if picture.getpixel((x, height // 2)) == FRAME]
    left, right = row[0], row[-1]
    column = [y for y in range(height) if picture.getpixel(((left + right) // 2, y)) == FRAME]
    return left, column[0], right, column[-1]


def label_pixels(picture):
    width, height = picture.size
    return [(x, y) for y in range(height) for x in range(width) if picture.getpixel((x, y)) == LABELS]


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    names = [name + kind for name, _ in CASES for kind in ("_titles.png", "_plain.png")]
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_z_titles_") as work:
        paths = scratch_run.fresh_snapshots(standin, plugins, script, work, names)
        if paths is None:
            return 1
        for name, shown in CASES:
            titles = Image.open("%s/%s_titles.png" % (work, name)).convert("RGB")
            plain = Image.open("%s/%s_plain.png" % (work, name)).convert("RGB")
            same = scratch_run.differs(plain, titles, name + " with titles") is None
            if not shown:
                if not same:
                    failures.append("%s: the titles are not left out, and the picture is not the one without them"
                                    % name)
                continue
            left, top, right, bottom = plot_frame(titles)
            pixels = label_pixels(titles)
            outside = [(x, y) for x, y in pixels if not (left + 1 < x < right - 1 and top + 1 < y < bottom - 1)]
            if outside:
                failures.append("%s: labels reach the plot area's frame at %s" % (name, outside[:5]))
            if same or len(pixels) <= len(label_pixels(plain)):
                failures.append("%s: no titles shown" % name)
        return scratch_run.keep_and_report(paths, keep, failures)


if __name__ == "__main__":
    sys.exit(main())
