#!/usr/bin/python3
"""Runs the same-views script (scripts/same_views.orvik) in a folder of its
own (drive T) and compares its pictures with Pillow, pixel for pixel:

- the last frame of each spin with negative steps, and a step of the
  background rotation below a full turn back, is the view that keywords
  draw at the angles reached (the script checks that angleInfo reports
  them in 0 to 360);
- the drawing objects in front of the surface stand where they stood after
  an export at twice the screen's resolution: the window's plot area after
  the export and a repaint is the one before, and a later export at the
  screen's resolution is the earlier one;
- the point cloud in the colours of its heights, and the grey one, draw the
  same picture whatever colour mode the window drew before and whenever the
  mode was given; the colour cloud spans the whole colour table.
- theta typed into the panel after a first drawing at another view draws
  the picture that the keyword gives before the first drawing: the tick
  labels' room is that of the view shown.

The pictures are copied into KEEP_DIR for a person to look at.

    same_views_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR
"""
import os
import sys
import tempfile

from PIL import Image

import scratch_run

# Window pictures compared by their plot areas.
WINDOWS = [("spun_phi.png", "key_phi.png"), ("spun_theta.png", "key_theta.png"),
           ("spun_both.png", "key_both.png"), ("idle_turned.png", "key_idle.png"),
           ("objects_after.png", "objects_before.png"),
           ("rows_late.png", "rows_first.png"), ("rows_again.png", "rows_first.png"),
           ("rows_after_scatter.png", "rows_first.png"), ("grey_after_colour.png", "grey_first.png"),
           ("labels_typed.png", "labels_key.png")]
# Exported files compared whole.
FILES = [("objects_1_again.png", "objects_1.png")]
# The oval's blue fill.
BLUE = (0, 0, 255)
# The Grays table's first 100 colours run from black to white: the upper
# half of them, which the highest rows take, is lighter than this.
LIGHT_GREY = 200


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_views_") as work:
        if not scratch_run.run_in_folder(standin, plugins, script, work):
            return 1
        names = [name for pair in WINDOWS + FILES for name in pair]
        found = scratch_run.outputs(work, *names)
        if found is None:
            return 1
        for picture, original in WINDOWS:
            failure = scratch_run.differs(scratch_run.plot_area(os.path.join(work, original)),
                                          scratch_run.plot_area(os.path.join(work, picture)), picture)
            if failure is not None:
                failures.append(failure)
        for picture, original in FILES:
            failure = scratch_run.differs(Image.open(os.path.join(work, original)).convert("RGB"),
                                          Image.open(os.path.join(work, picture)).convert("RGB"), picture)
            if failure is not None:
                failures.append(failure)
        before = scratch_run.plot_area(os.path.join(work, "objects_before.png"))
        if {c: n for n, c in before.getcolors(1 << 24)}.get(BLUE, 0) < 50:
            failures.append("objects_before.png: the oval is not drawn")
        rows = scratch_run.plot_area(os.path.join(work, "rows_first.png"))
        if not any(r == g == b and r >= LIGHT_GREY for _, (r, g, b) in rows.getcolors(1 << 24)):
            failures.append("rows_first.png: the highest rows do not take the table's light end")
        return scratch_run.keep_and_report(found, keep, failures)


if __name__ == "__main__":
    sys.exit(main())
