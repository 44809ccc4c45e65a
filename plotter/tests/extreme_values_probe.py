#!/usr/bin/python3
"""Numbers at the ends of the 32-bit range where a window keeps a setting or
a place: the styled window's settings block (examples/data/dalvex) with
drawBox 2147483647 and with -2147483648, and an annotation moved to
{2147483648, -2147483649}. The probe writes the two experiments into a
folder of its own, runs the script extreme_values.orvik there (drive T), and
reads the experiments the script saved: the reopened windows keep drawBox
as the keyword holds it (1, and the default 0 the macro leaves out), and the
annotation's place is held to the 32-bit range and comes back the same from
its macro. Under the sanitizers the run must also report no overflow.

    extreme_values_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT
"""
import os
import re
import struct
import sys
import tempfile

import scratch_run

BLOCK = os.path.join("data", "dalvex", "styled_little_endian.oxp")
# drawBox in the block: the 20-byte file header, the window's 28-byte entry,
# the settings at 4342 in the record, drawBox at 72 in the settings.
DRAW_BOX = 20 + 28 + 4342 + 72
CASES = {"box_high.oxp": 2147483647, "box_low.oxp": -2147483648}


def with_draw_box(text, value):
    """The experiment TEXT with drawBox of its Dalvex block set to VALUE."""
    match = re.search(r'^settings "dalvex" ([0-9a-f]+)$', text, re.M)
    block = bytearray(bytes.fromhex(match.group(1)))
    block[DRAW_BOX:DRAW_BOX + 4] = struct.pack("<i", value)
    return text[:match.start(1)] + block.hex() + text[match.end(1):]


def macro_lines(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


def main():
    standin, plugins, script = sys.argv[1:4]
    examples = os.path.join(os.path.dirname(os.path.abspath(script)), "..", "..", "..", "examples")
    with open(os.path.join(examples, BLOCK), encoding="latin-1") as f:
        styled = f.read()
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_extremes_") as work:
        for name, value in CASES.items():
            with open(os.path.join(work, name), "w", encoding="latin-1") as f:
                f.write(with_draw_box(styled, value))
        if not scratch_run.run_in_folder(standin, plugins, script, work):
            return 1
        high = macro_lines(os.path.join(work, "box_high_saved.oxp"))
        low = macro_lines(os.path.join(work, "box_low_saved.oxp"))
        if not re.search(r"drawBox=1\b", high):
            failures.append("drawBox 2147483647 read from a block is not held to 1")
        if "drawBox=" in low:
            failures.append("drawBox -2147483648 read from a block is not held to 0")
        places = []
        for name in ("far.oxp", "far_again.oxp"):
            found = re.findall(r"MoveAnnotation\(A1\)=\{(-?\d+),(-?\d+)\}", macro_lines(os.path.join(work, name)))
            if len(found) != 1:
                failures.append("%s holds no one place of A1" % name)
                continue
            places.append(tuple(int(n) for n in found[0]))
        if len(places) == 2:
            (x, y), again = places
            # Written from the plot's inner corner, a few pixels from (0, 0).
            if not (2147483647 - 100 < x < 2147483647 and -2147483648 - 100 < y < -2147483648):
                failures.append("A1's place {%d,%d} is not held to the 32-bit range" % (x, y))
            if again != (x, y):
                failures.append("A1's place {%d,%d} comes back from its macro as {%d,%d}" % (x, y) + again)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
