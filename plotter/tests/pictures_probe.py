#!/usr/bin/python3
"""Runs the pictures script through the host stand-in in a folder of its own
and looks at its pictures with Pillow (see scripts/pictures.orvik):

- frame_black.png, frame_black_8.png, frame_black_8_rainbow.png: a black
  frame is drawn in the near black (4095, 255, 255), (15, 0, 0) in 8 bits,
  in front of the plot as behind it, at 32 bits and at 8 bits whatever the
  palette: the plot area holds no pure black, and as many near black pixels
  in each picture (the same edges over the same surface);
- one_bit.png: a one-bit image shows the plot in black on white: only those
  two colours, white the background, the wire-frame's lines black;
- smoother.png and fill.png, with cell frames, and smoother_unframed.png and
  fill_unframed.png, without: no pixel of the background is enclosed by the
  surface (a set of background pixels that does not reach the plot area's
  edge is a hole in it), and Smoother Fill leaves no background pixel shut
  in between its four neighbours that Fill leaves open: no notch along its
  edge;
- rect_front.png, rect_behind.png, rect_behind_32.png: an orange rectangle
  (65535, 32768, 0) shows its own colour in front of the surface, the
  nearest colour of the window's table (Grays: the yellow of the table's
  own entries) behind it at 8 bits a pixel, and its own behind it at 32;
- rect_front_file.png, print-1-1.png, rect_front_kept.png: the rectangle in
  front written as a PNG file is the table's yellow, on the printed page
  orange, and orange in the file once the table holds orange (the plot's
  skirt colour, the skirt not drawn);
- image_plain.png, image_limit.png, image_nan.png: the image on the base
  plane shows no black over the bump's own range, a black disc (entries past
  the Rainbow table's first 100) over the range of the limit zMax=0.5, and,
  with a ring of NaN elements, the plain picture but for pixels of the
  table's first colour, red;
- solid_markers_2.png, solid_markers_6.png, solid_markers_20.png,
  solid_markers_10_pen3.png: the 13 solid markers in black at sizes 2, 6
  and 20, and 10 with lines 3 pixels wide: no pixel of the background is
  shut in by a marker (a path out may step across a pixel's sides only, as
  a line drawn step by step is closed that way), so that the painted body
  and its frame meet with no gap;
- cloud_rows.png, cloud_rows_colour.png: a cone of X, Y, Z rows, seen from
  above, as a point cloud: with cloudColor=0 only greys on black, the dots
  near the middle (low) darker than those near the rim (high); with
  cloudColor=1 in colours, not greys;
- text_marker_72.png and text_marker_288.png: a blue text marker written
  as PNG files at 72 and 288 dots per inch: at four times the resolution
  the text is four times as wide, and starts four times as far from the
  picture's left edge, its offset from the marker scaled with it;
- depth_cued.png: a cube of green markers seen along its diagonal, coloured
  by depth: every marker pixel is a shade of the green (red and blue alike,
  green above them), the nearest markers too, none in another colour of
  the table;
- grid_ticks.png and grid_ticks_288.png: the wall grid at the z ticks in
  the window and in a PNG file at 288 dots per inch: as many green lines
  cross a column of the file as one of the window.

The pictures are copied into KEEP_DIR for a person to look at.

    pictures_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR
"""
import os
import sys
import tempfile

from PIL import Image

import scratch_run

FRAMES = ["frame_black.png", "frame_black_8.png", "frame_black_8_rainbow.png"]
# Each Smoother Fill picture with the Fill picture of the same scene.
SURFACES = [("smoother.png", "fill.png"), ("smoother_unframed.png", "fill_unframed.png")]
RECTANGLES = ["rect_front.png", "rect_behind.png", "rect_behind_32.png"]
# The rectangle in front in a file, on the page, in a file with orange in the
# table.
RECTANGLE_OUTPUTS = ["rect_front_file.png", "print-1-1.png", "rect_front_kept.png"]
CLOUDS = ["cloud_rows.png", "cloud_rows_colour.png"]
IMAGES = ["image_plain.png", "image_limit.png", "image_nan.png"]
# Each with the size of its markers.
MARKERS = [("solid_markers_2.png", 2), ("solid_markers_6.png", 6), ("solid_markers_20.png", 20),
           ("solid_markers_10_pen3.png", 10)]
SOLID_MARKERS = 13
# A text marker at 72 and at 288 dots per inch.
TEXT_MARKERS = ["text_marker_72.png", "text_marker_288.png"]
PICTURES = FRAMES + ["one_bit.png"] + [name for pair in SURFACES for name in pair] + RECTANGLES + IMAGES + \
    [name for name, _ in MARKERS] + RECTANGLE_OUTPUTS + CLOUDS + TEXT_MARKERS + ["depth_cued.png"] + \
    ["grid_ticks.png", "grid_ticks_288.png"]
ORANGE = (255, 128, 0)
YELLOW = (255, 255, 0)
# Rainbow's first colour.
RED = (255, 0, 0)
# Far more pixels than the floor's rectangle or the black disc leave out.
LEAST_AREA_PIXELS = 1000
# The ring of NaN elements: about 20 elements of some 30 pixels each.
LEAST_RING_PIXELS = 200
NEAR_BLACK = (15, 0, 0)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
BLUE = (0, 0, 255)
GREEN = (0, 255, 0)
# Pixels a position may move by when drawn at another resolution.
TEXT_SLACK = 2
# The default background, 0xB333 a component.
BACKGROUND = (179, 179, 179)
# A 30 x 30 wire-frame leaves far more line pixels than this.
LEAST_LINE_PIXELS = 500


def colours(area):
    return {colour: n for n, colour in area.getcolors(1 << 24)}


def enclosed(area, colour, steps):
    """The pixels of COLOUR in AREA that no path of such pixels joins to
    AREA's edge, a path stepping to the neighbours STEPS."""
    width, height = area.size
    pixels = area.load()
    reached = set()
    todo = [(x, y) for x in range(width) for y in (0, height - 1)] + \
           [(x, y) for y in range(height) for x in (0, width - 1)]
    todo = [p for p in todo if pixels[p] == colour]
    reached.update(todo)
    while todo:
        x, y = todo.pop()
        for n in ((x + dx, y + dy) for dx, dy in steps):
            if 0 <= n[0] < width and 0 <= n[1] < height and n not in reached and pixels[n] == colour:
                reached.add(n)
                todo.append(n)
    return [(x, y) for y in range(height) for x in range(width)
            if pixels[x, y] == colour and (x, y) not in reached]


def most_runs(picture, colour):
    """The most runs of COLOUR down any one column of PICTURE: the lines of
    that colour that cross it."""
    width, height = picture.size
    pixels = picture.load()
    most = 0
    for x in range(width):
        runs = sum(1 for y in range(height) if pixels[x, y] == colour and (y == 0 or pixels[x, y - 1] != colour))
        most = max(most, runs)
    return most


# A hole: a path may step to any of the 8 neighbours, as a line drawn step by
# step leaves the pixel beside its corners open on the diagonal.
ALL_ROUND = [(dx, dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
# A notch: only the 4 neighbours across the pixel's sides lead out.
ACROSS_SIDES = [(1, 0), (-1, 0), (0, 1), (0, -1)]


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_pictures_") as work:
        if not scratch_run.run_in_folder(standin, plugins, script, work):
            return 1
        found = scratch_run.outputs(work, *PICTURES)
        if found is None:
            return 1
        files = RECTANGLE_OUTPUTS + TEXT_MARKERS + ["grid_ticks_288.png"]
        areas = {os.path.basename(path): scratch_run.plot_area(path) for path in found
                 if os.path.basename(path) not in files}
        whole = {name: Image.open(os.path.join(work, name)).convert("RGB") for name in files}

        near_black = {}
        for name in FRAMES:
            seen = colours(areas[name])
            near_black[name] = seen.get(NEAR_BLACK, 0)
            if seen.get(BLACK, 0) > 0:
                failures.append("%s: %d pixels of the frame are pure black" % (name, seen[BLACK]))
            if near_black[name] == 0:
                failures.append("%s: no pixel of the frame is near black" % name)
        if len(set(near_black.values())) > 1:
            failures.append("the frames differ in their near black pixels: %s" % sorted(near_black.items()))

        seen = colours(areas["one_bit.png"])
        others = {c: n for c, n in seen.items() if c not in (BLACK, WHITE)}
        if others:
            failures.append("one_bit.png: colours other than black and white: %s" % sorted(others.items())[:5])
        if max(seen, key=seen.get) != WHITE:
            failures.append("one_bit.png: the background is not white")
        if seen.get(BLACK, 0) < LEAST_LINE_PIXELS:
            failures.append("one_bit.png: the plot is not drawn in black (%d pixels)" % seen.get(BLACK, 0))

        for smoother, fill in SURFACES:
            for name in (smoother, fill):
                holes = enclosed(areas[name], BACKGROUND, ALL_ROUND)
                if holes:
                    failures.append("%s: %d background pixels enclosed by the surface, e.g. %s"
                                    % (name, len(holes), holes[:5]))
            shut_in_fill = set(enclosed(areas[fill], BACKGROUND, ACROSS_SIDES))
            notches = [p for p in enclosed(areas[smoother], BACKGROUND, ACROSS_SIDES) if p not in shut_in_fill]
            if notches:
                failures.append("%s: %d background pixels shut in by the surface where %s leaves them open, e.g. %s"
                                % (smoother, len(notches), fill, notches[:5]))
        front, behind, behind_32 = (colours(areas[name]) for name in RECTANGLES)
        if front.get(ORANGE, 0) < LEAST_AREA_PIXELS or behind_32.get(ORANGE, 0) < LEAST_AREA_PIXELS:
            failures.append("the rectangle is not orange in front of the surface, or behind it at 32 bits")
        if behind.get(ORANGE, 0) > 0 or behind.get(YELLOW, 0) < LEAST_AREA_PIXELS:
            failures.append("the rectangle behind the surface at 8 bits is not the table's yellow")

        in_file, on_page, kept = (colours(whole[name]) for name in RECTANGLE_OUTPUTS)
        if in_file.get(ORANGE, 0) > 0 or in_file.get(YELLOW, 0) < LEAST_AREA_PIXELS:
            failures.append("rect_front_file.png: the rectangle in front is not the table's yellow in the file")
        if on_page.get(ORANGE, 0) < LEAST_AREA_PIXELS // 2:
            failures.append("print-1-1.png: the rectangle in front is not orange on the printed page")
        if kept.get(ORANGE, 0) < LEAST_AREA_PIXELS or kept.get(YELLOW, 0) > 0:
            failures.append("rect_front_kept.png: the rectangle is not orange in the file with orange in the table")

        grey, coloured = (areas[name] for name in CLOUDS)
        dots = {c: n for c, n in colours(grey).items() if c != BLACK}
        if not dots or any(not (r == g == b) for r, g, b in dots):
            failures.append("cloud_rows.png: the dots are not grey on black: %s" % sorted(dots)[:5])
        else:
            width, height = grey.size
            inner, outer = [], []
            for y in range(height):
                for x in range(width):
                    level = grey.getpixel((x, y))[0]
                    if level == 0:
                        continue
                    # The middle tenth of the cone, and what lies past its
                    # middle third.
                    distance = ((x - width / 2) ** 2 + (y - height / 2) ** 2) ** 0.5 / min(width, height)
                    if distance < 0.1:
                        inner.append(level)
                    elif distance > 0.33:
                        outer.append(level)
            if not inner or not outer or max(inner) >= min(outer):
                failures.append("cloud_rows.png: the low dots in the middle are not darker than the high ones "
                                "round them (%s, %s)" % (sorted(set(inner))[-3:], sorted(set(outer))[:3]))
        tinted = [c for c in colours(coloured) if not (c[0] == c[1] == c[2])]
        if len(tinted) < 5:
            failures.append("cloud_rows_colour.png: the dots are not in the colour table's colours: %s" % tinted)

        plain, limit, nan = (areas[name] for name in IMAGES)
        if colours(plain).get(BLACK, 0) > 0:
            failures.append("image_plain.png: the image over the bump's range shows black")
        if colours(limit).get(BLACK, 0) < LEAST_AREA_PIXELS:
            failures.append("image_limit.png: the values above the limit show no black disc")
        changed = [nan.getpixel(p) for p in ((x, y) for y in range(plain.size[1]) for x in range(plain.size[0]))
                   if nan.getpixel(p) != plain.getpixel(p)]
        if len(changed) < LEAST_RING_PIXELS or any(c != RED for c in changed):
            failures.append("image_nan.png: the NaN elements do not take the first colour alone (%d pixels: %s)"
                            % (len(changed), sorted(set(changed))[:5]))

        for name, size in MARKERS:
            # Each marker covers at least the square of its half size.
            inked = colours(areas[name]).get(BLACK, 0)
            if inked < SOLID_MARKERS * size * size:
                failures.append("%s: the markers are not drawn (%d black pixels)" % (name, inked))
            gaps = enclosed(areas[name], BACKGROUND, ACROSS_SIDES)
            if gaps:
                failures.append("%s: %d background pixels between a marker's body and its frame, e.g. %s"
                                % (name, len(gaps), gaps[:5]))
        seen = colours(areas["depth_cued.png"])
        others = sorted(c for c in seen if c != BACKGROUND and not (c[0] == c[2] < c[1]))
        if others or len(seen) < 20:
            failures.append("depth_cued.png: %d colours, markers in colours that are no shade of their green: %s"
                            % (len(seen), others[:5]))
        lines = [most_runs(picture, GREEN) for picture in (areas["grid_ticks.png"], whole["grid_ticks_288.png"])]
        if lines[0] < 5 or lines[1] != lines[0]:
            failures.append("the wall grid has %d lines in the window, %d in the PNG file at 288 dots per inch"
                            % tuple(lines))
        # The text's blue pixels: where they start and how wide they are.
        spans = []
        for name in TEXT_MARKERS:
            picture = whole[name]
            xs = [x for y in range(picture.height) for x in range(picture.width)
                  if picture.getpixel((x, y)) == BLUE]
            spans.append((min(xs), max(xs) + 1 - min(xs)) if xs else None)
        if None in spans:
            failures.append("no text marker in %s" % [n for n, s in zip(TEXT_MARKERS, spans) if s is None])
        else:
            (left, width), (left4, width4) = spans
            if not (3.5 * width <= width4 <= 4.5 * width) or abs(left4 - 4 * left) > 4 * TEXT_SLACK:
                failures.append("the text marker at 288 dots per inch starts at %d, %d wide, not four times "
                                "the one at 72 (%d, %d wide)" % (left4, width4, left, width))
        return scratch_run.keep_and_report(found, keep, failures)


if __name__ == "__main__":
    sys.exit(main())
