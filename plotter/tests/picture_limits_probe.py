#!/usr/bin/python3
"""Runs the picture-limits script through the host stand-in in a folder of
its own (drive T mapped there in place of the script's scratch drive): its
exports of pictures too large to be made must each answer -2 (the script
checks that), and afterwards the folder must hold only the files the script
wrote while the plot was small, each kept.* still equal byte for byte to
the same.* written beside it: no failed export wrote a file or touched one.

    picture_limits_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT
"""
import filecmp
import os
import sys
import tempfile

import scratch_run

KINDS = ["emf", "bmp", "tif", "png"]


def main():
    standin, plugins, script = sys.argv[1:4]
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_limits_") as work:
        if not scratch_run.run_in_folder(standin, plugins, script, work):
            return 1
        wanted = {"%s.%s" % (base, kind) for base in ("kept", "same") for kind in KINDS}
        found = set(os.listdir(work)) - {"script.orvik"}
        for name in sorted(found - wanted):
            failures.append("a failed export left %s (%d bytes)"
                            % (name, os.path.getsize(os.path.join(work, name))))
        for name in sorted(wanted - found):
            failures.append("%s is missing" % name)
        for kind in KINDS:
            kept, same = (os.path.join(work, "%s.%s" % (base, kind)) for base in ("kept", "same"))
            if os.path.exists(kept) and os.path.exists(same) and not filecmp.cmp(kept, same, shallow=False):
                failures.append("a failed export changed kept.%s" % kind)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
