#!/usr/bin/python3
"""Runs the view-angles example through the host stand-in and checks its
pictures with Pillow: an update given in the same command as the angles
draws the view as it was, pixel for pixel; the update of a later command
draws the turned view; and with automatic update on the angles are drawn at
once, the same picture as the later update's, also when other settings
(the plot type, the colour table) come with them. The pictures are kept in
KEEP_DIR for a person to look at.

    view_angles_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR
"""
import os
import sys
import tempfile

import scratch_run

BEFORE = "dalvex_view_angles_before.png"
SAME = "dalvex_view_angles_same_command.png"
LATER = "dalvex_view_angles_later.png"
AUTO = "dalvex_view_angles_auto.png"
WITH_SETTINGS = "dalvex_view_angles_with_settings.png"
UPDATED = "dalvex_view_angles_with_settings_updated.png"


def main():
    standin, plugins, script, keep = sys.argv[1:5]
    with tempfile.TemporaryDirectory(prefix="dalvex_view_angles_") as work:
        paths = scratch_run.fresh_snapshots(standin, plugins, script, work, [BEFORE, SAME, LATER, AUTO, WITH_SETTINGS, UPDATED])
        if paths is None:
            return 1
        before, same, later, auto, with_settings, updated = (scratch_run.plot_area(path) for path in paths)
        failures = []
        problem = scratch_run.differs(before, same, SAME)
        if problem is not None:
            failures.append("an update in the same command as the angles drew something new: " + problem)
        if scratch_run.differs(before, later, LATER) is None:
            failures.append("the update of a later command left the view as it was")
        problem = scratch_run.differs(later, auto, AUTO)
        if problem is not None:
            failures.append("with automatic update on the angles are not drawn as a later update draws them: "
                            + problem)
        if scratch_run.differs(auto, with_settings, WITH_SETTINGS) is None:
            failures.append("the plot type and colour table given with the angles left the picture as it was")
        problem = scratch_run.differs(updated, with_settings, WITH_SETTINGS)
        if problem is not None:
            failures.append("with automatic update on the angles came without the command's other settings: "
                            + problem)
        return scratch_run.keep_and_report(paths, keep, failures)


if __name__ == "__main__":
    sys.exit(main())
