#!/usr/bin/python3
"""Runs the reopening example through the host stand-in in a folder of its own
(drive T mapped there in place of the script's scratch drive) and checks with
Pillow that the windows rebuilt from recreation macros (the one kept by
saveRecreationMacro, and the one the host asked for when saving) show the
original's picture pixel for pixel, and that the picture is a styled plot,
not an empty one. The experiment files must hold the window's macro with the
title's quotes and backslash escaped. The same holds for the windows loaded
from the experiments that keep the window as the plug-in's settings block;
those files must be what the block writer makes of the script's window now
(run it to make them again when the window or the settings change). The PNG
files are copied into KEEP_DIR for a person to look at.

    reopen_probe.py ORVIK_STANDIN PLUGIN_DIR SCRIPT KEEP_DIR BLOCK_WRITER
"""
import filecmp
import os
import subprocess
import sys
import tempfile

from PIL import Image

import scratch_run

PICTURES = ["dalvex_reopen_original.png", "dalvex_reopen_kept.png", "dalvex_reopen_saved.png",
            "dalvex_reopen_block_little.png", "dalvex_reopen_block_big.png"]
EXPERIMENTS = ["kept.oxp", "saved.oxp"]
# The experiments with the settings block, beside the script, by byte order.
BLOCK_FOLDER = os.path.join("data", "dalvex")
BLOCK_ORDERS = ["little", "big"]
# The example's colours in 8 bits (the high byte of each component): the
# background, the axes, the surface's top and bottom sides.
STYLE = {"background": (102, 102, 102), "axes": (128, 0, 128), "top": (255, 128, 0), "bottom": (0, 64, 255)}
# The title "Bump "A" at C:\data" as the experiment file quotes the macro's
# text: the macro writes /T="Bump \"A\" at C:\\data", and the file escapes
# each quote and backslash of that once more.
TITLE_IN_FILE = r'/T=\"Bump \\\"A\\\" at C:\\\\data\"'


def main():
    standin, plugins, script, keep, writer = sys.argv[1:6]
    failures = []
    with tempfile.TemporaryDirectory(prefix="dalvex_reopen_") as work:
        for order in BLOCK_ORDERS:
            name = "styled_%s_endian.oxp" % order
            made = os.path.join(work, name)
            if subprocess.run([writer, script, "styled", order, made]).returncode != 0:
                return 1
            kept = os.path.join(os.path.dirname(os.path.abspath(script)), BLOCK_FOLDER, name)
            if not os.path.exists(kept) or not filecmp.cmp(made, kept, shallow=False):
                failures.append("%s is not what the block writer makes now: %s %s styled %s %s"
                                % (kept, writer, script, order, kept))
        if not scratch_run.run_in_folder(standin, plugins, script, work):
            return 1
        found = scratch_run.outputs(work, *(PICTURES + EXPERIMENTS))
        if found is None:
            return 1
        pictures = [Image.open(path).convert("RGB") for path in found[:len(PICTURES)]]
        original = pictures[0]
        colours = {colour for _, colour in scratch_run.plot_area(found[0]).getcolors(1 << 16)}
        for what, wanted in STYLE.items():
            if wanted not in colours:
                failures.append("the original's plot shows no %s colour %s" % (what, wanted))
        for name, picture in zip(PICTURES[1:], pictures[1:]):
            failure = scratch_run.differs(original, picture, name)
            if failure is not None:
                failures.append(failure)
        for path in found[len(PICTURES):]:
            with open(path, encoding="latin-1") as f:
                text = f.read()
            if 'macro "styled" "Window styled() : SurfacePlot' not in text:
                failures.append("%s holds no macro of the window" % os.path.basename(path))
            elif TITLE_IN_FILE not in text:
                failures.append("%s: the macro's title is not %s" % (os.path.basename(path), TITLE_IN_FILE))
        return scratch_run.keep_and_report(found[:len(PICTURES)], keep, failures)


if __name__ == "__main__":
    sys.exit(main())
