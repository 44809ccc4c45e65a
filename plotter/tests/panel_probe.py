#!/usr/bin/python3
"""Runs the panel example through the host stand-in, keeps its pictures (the
window in each of the panel's six views, after "+180" and after the spin) in
the snapshot directory for a person to look at, and checks them with Pillow:
the plot is drawn in its background colour; nothing is drawn in the gap
between the plot and the panel, in any view; the Parameters view's field
titles, left of their fields, stand whole after the plot was drawn again
beside them; the Colors view's swatches carry titles; "+180" and the
spin each changed the plot; the collapsed window shows the plot, Source,
the info field and the toggle beside Source, and that toggle brings back
the window as it was.

    panel_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT SNAPSHOT_DIR
"""
import os
import sys

import scratch_run

CONTENT = (521, 348)
BACKGROUND = (179, 179, 179)
VIEWS = ["dalvex_panel.png", "dalvex_panel_tools.png", "dalvex_panel_settings.png", "dalvex_panel_axes.png",
         "dalvex_panel_labels.png", "dalvex_panel_colors.png"]
TURNED = "dalvex_panel_parameters_turned.png"
SPUN = "dalvex_panel_spun.png"
COLLAPSED = "dalvex_panel_collapsed.png"
EXPANDED = "dalvex_panel_expanded.png"
COLLAPSED_CONTENT = (416, 348)
# In the collapsed window (x from, x to; y from, y to): Source, where it
# stands in the whole window too; the toggle beside it; the info field under
# both, naming the source.
SOURCE = (312, 378, 6, 26)
TOGGLE = (384, 408, 6, 32)
INFO = (312, 408, 62, 98)
# Between the plot's focus frame and the panel's leftmost controls (x from,
# x to; y from, y to).
GAP = (308, 311, 7, 342)
# Left of the Parameters view's left column of fields: their titles.
FIELD_TITLES = (309, 353, 104, 262)
# Left of the Colors view's left column of swatches: their titles.
SWATCH_TITLES = (309, 377, 104, 192)


def box(image, area):
    left, right, top, bottom = area
    return image.crop((left, top, right, bottom))


def dark(region):
    return sum(1 for pixel in region.getdata() if max(pixel) < 100)


def main():
    standin, plugins, script, snapshots = sys.argv[1:5]
    names = VIEWS + [TURNED, SPUN, COLLAPSED, EXPANDED]
    paths = scratch_run.fresh_snapshots(standin, plugins, script, snapshots, names)
    if paths is None:
        return 1
    from PIL import Image
    images = {}
    failures = []
    for name, path in zip(names, paths):
        with Image.open(path) as opened:
            opened.verify()
        images[name] = Image.open(path).convert("RGB")
        size = COLLAPSED_CONTENT if name == COLLAPSED else CONTENT
        if images[name].size != size:
            failures.append("%s: size %s, expected %s" % (name, images[name].size, size))
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1

    area = scratch_run.plot_area(paths[0])
    painted = sum(1 for pixel in area.getdata() if pixel == BACKGROUND)
    if painted * 2 < area.width * area.height:
        failures.append("only %d of %d plot area pixels have the background" % (painted, area.width * area.height))
    for name in names:
        if name == COLLAPSED:
            continue
        gap = box(images[name], GAP)
        if len(set(gap.getdata())) != 1:
            failures.append("%s: something is drawn between the plot and the panel" % name)
    titles = box(images[VIEWS[0]], FIELD_TITLES)
    if dark(titles) < 200:
        failures.append("the Parameters view shows too little of its field titles: %d pixels" % dark(titles))
    if titles.tobytes() != box(images[TURNED], FIELD_TITLES).tobytes():
        failures.append("the field titles changed when the plot was drawn again")
    if dark(box(images["dalvex_panel_colors.png"], SWATCH_TITLES)) < 150:
        failures.append("the Colors view's swatches show no titles")
    plots = [scratch_run.plot_area(os.path.join(snapshots, name)) for name in (VIEWS[0], TURNED, SPUN)]
    if plots[0].tobytes() == plots[1].tobytes():
        failures.append("+180 left the plot as it was")
    if plots[1].tobytes() == plots[2].tobytes():
        failures.append("the spin left the plot as it was")
    collapsed, spun = images[COLLAPSED], images[SPUN]
    if box(collapsed, (0, 312, 0, 348)).tobytes() != box(spun, (0, 312, 0, 348)).tobytes():
        failures.append("collapsing changed the plot")
    if box(collapsed, SOURCE).tobytes() != box(spun, SOURCE).tobytes():
        failures.append("the collapsed window does not show Source as the panel does")
    if len(set(box(collapsed, TOGGLE).getdata())) < 2:
        failures.append("the collapsed window shows no toggle beside Source")
    if dark(box(collapsed, INFO)) < 40:
        failures.append("the collapsed window's info field names no source: %d pixels" % dark(box(collapsed, INFO)))
    if images[EXPANDED].tobytes() != spun.tobytes():
        failures.append("the toggle of the collapsed window did not bring the window back as it was")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
