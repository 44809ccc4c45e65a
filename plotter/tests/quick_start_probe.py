#!/usr/bin/python3
"""Runs the quick start of the plotter's page (plotter/README.md) exactly as
the page writes it, in a folder of its own with the folder out/ beside the
script as the page asks, and checks with Pillow what a newcomer gets:

- the script runs, and the TIFF file lands in out/;
- the surface shows tick numbers on both z axes, and each number stands as
  far from the end of its tick on the right axis as on the left, by at least
  the label's spacing (0.4 of a line, about half the digits' height), so that
  no tick reads as a minus sign in front of its number;
- the scattered points are drawn as coloured triangles, not as an empty
  plot;
- examples/dalvex_quick_start.orvik runs the page's commands, so that
  scripts/demo and the example's own test keep them working.

The pictures are copied into KEEP_DIR for a person to look at.

    quick_start_probe.py ORVIK_STANDIN PLUGIN_DIR PAGE EXAMPLE KEEP_DIR
"""
import os
import shutil
import sys
import tempfile

import scratch_run

SURFACE, POINTS, TIFF = "quick.png", "points.png", os.path.join("out", "quick.tif")
KEPT = {SURFACE: "dalvex_quick_start.png", POINTS: "dalvex_quick_start_points.png"}
BLACK = (0, 0, 0)
# Rows above and below a tick where its number's digits lie.
BAND = 8
# How far from a tick its number is looked for.
REACH = 40
# The triangles cover a good part of the plot area, in many colours of the
# colour table; an empty plot shows the background alone.
LEAST_COVER = 0.1
LEAST_COLOURS = 10


def quick_start_block(page):
    """The first indented block after the page's "## Quick start" heading,
    as the lines of a script."""
    with open(page) as f:
        lines = f.read().split("\n")
    start = lines.index("## Quick start")
    block = []
    for line in lines[start + 1:]:
        if line.startswith("    "):
            block.append(line[4:])
        elif block:
            break
    return block


def commands(lines):
    """The host's commands of a script: not its directives or comments."""
    return [line.strip() for line in lines if line.strip() and not line.lstrip().startswith(("@", "#"))]


def horizontal_ticks(image):
    """Tick marks of the z axes: runs of at least four black pixels in one
    row, standing in the background (not on the surface) with nothing black
    right above or below them, as (row, first x, last x)."""
    width, height = image.size
    pixels = image.load()
    background = max(image.getcolors(1 << 16))[1]
    black = lambda x, y: 0 <= y < height and pixels[x, y] == BLACK
    clear = lambda x, y: 0 <= x < width and pixels[x, y] == background
    ticks = []
    for y in range(height):
        x = 0
        while x < width:
            if not black(x, y):
                x += 1
                continue
            end = x
            while end + 1 < width and black(end + 1, y):
                end += 1
            alone = clear(x - 1, y) and clear(end + 1, y)
            if end - x >= 3 and alone and not any(black(i, y - 1) or black(i, y + 1) for i in range(x, end + 1)):
                ticks.append((y, x, end))
            x = end + 1
    return ticks


def number_beside(image, tick, step):
    """The gap in pixels between the tick and the ink of its number on the
    side STEP (-1 left, 1 right), and the height of that ink, or None."""
    y, first, last = tick
    pixels = image.load()
    width, height = image.size
    rows = range(max(0, y - BAND), min(height, y + BAND + 1))
    start = first - 1 if step < 0 else last + 1
    columns = [x for x in range(start, start + step * REACH, step) if 0 <= x < width]
    inked = [x for x in columns if any(pixels[x, r] == BLACK for r in rows)]
    if not inked:
        return None
    gap = abs(inked[0] - start)
    number_rows = {r for r in rows for x in inked if pixels[x, r] == BLACK}
    return gap, max(number_rows) - min(number_rows) + 1


def check_tick_gaps(window_png, failures):
    area = scratch_run.plot_area(window_png)
    middle = area.size[0] // 2
    gaps = {-1: [], 1: []}
    heights = []
    for tick in horizontal_ticks(area):
        # The left z axis carries its numbers left of the ticks, the right
        # one right of them.
        step = -1 if tick[2] < middle else 1
        found = number_beside(area, tick, step)
        if found is None:
            failures.append("the tick at row %d has no number beside it" % tick[0])
            continue
        gaps[step].append(found[0])
        heights.append(found[1])
    if not gaps[-1] or not gaps[1]:
        failures.append("numbered ticks left %s, right %s: both z axes should show them" % (gaps[-1], gaps[1]))
        return
    if len(set(gaps[-1] + gaps[1])) != 1:
        failures.append("the numbers stand %s pixels left of their ticks and %s pixels right of them"
                        % (gaps[-1], gaps[1]))
    narrowest = min(gaps[-1] + gaps[1])
    if 2 * narrowest < max(heights):
        failures.append("a gap of %d pixels beside digits %d pixels high reads as a minus sign"
                        % (narrowest, max(heights)))


def check_points(points_png, failures):
    area = scratch_run.plot_area(points_png)
    colours = area.getcolors(1 << 16)
    background = max(colours)[1]
    covered = sum(n for n, colour in colours if colour != background)
    if covered < LEAST_COVER * area.size[0] * area.size[1]:
        failures.append("the scattered points cover %d pixels of the plot area: no triangles" % covered)
    if len(colours) < LEAST_COLOURS:
        failures.append("the triangles show %d colours, not the colour table's" % len(colours))


def main():
    standin, plugins, page, example, keep = sys.argv[1:6]
    block = quick_start_block(page)
    with open(example) as f:
        example_lines = f.read().split("\n")
    failures = []
    if commands(block) != commands(example_lines):
        failures.append("%s does not run the page's commands:\n  page:    %s\n  example: %s"
                        % (os.path.basename(example), commands(block), commands(example_lines)))
    with tempfile.TemporaryDirectory(prefix="dalvex_quick_start_") as work:
        script = os.path.join(work, "quick.orvik")
        with open(script, "w") as f:
            f.write("\n".join(block) + "\n")
        os.makedirs(os.path.join(work, "out"))
        if not scratch_run.run_script(standin, plugins, script, work):
            return 1
        missing = [name for name in (SURFACE, POINTS, TIFF) if not os.path.exists(os.path.join(work, name))]
        failures += ["the quick start wrote no " + name for name in missing]
        os.makedirs(keep, exist_ok=True)
        for name, check in ((SURFACE, check_tick_gaps), (POINTS, check_points)):
            if name in missing:
                continue
            check(os.path.join(work, name), failures)
            shutil.copy(os.path.join(work, name), os.path.join(keep, KEPT[name]))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
