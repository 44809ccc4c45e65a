"""Runs an example script through the host stand-in in a folder of its own:
the script's scratch drive T is mapped to that folder instead, so that the
files the script writes there, and its snapshots, can be read afterwards
(its other drives still name the folders beside the script).
Also finds those files and cuts the plot area out of a window's snapshot."""
import os
import shutil
import subprocess
import sys

from PIL import Image, ImageChops

SCRATCH_DRIVE = "@map-scratch-drive T"
# The plot view in a new window (top, left, bottom, right); its plot area
# lies one pixel inside.
VIEW = (7, 6, 342, 306)


def run_in_folder(standin, plugins, script, work, timeout=120):
    """Runs SCRIPT with drive T and the snapshots in WORK; passes its output
    on and answers whether it ran without a failure."""
    with open(script) as f:
        text = f.read()
    if SCRATCH_DRIVE not in text:
        print("the script does not map drive T to a scratch folder", file=sys.stderr)
        return False
    text = text.replace(SCRATCH_DRIVE, "@map-drive T " + work)
    return run_text(standin, plugins, text, os.path.dirname(os.path.abspath(script)), work, timeout)


def run_text(standin, plugins, text, here, work, timeout=120):
    """Runs the script TEXT from WORK, its snapshots there too, as if it
    stood in the folder HERE: its relative drives keep naming the folders
    beside HERE. Passes its output on and answers whether it ran without a
    failure."""
    return run_script(standin, plugins, write_text(text, here, work), work, timeout)


def write_text(text, here, work):
    """Writes the script TEXT into WORK as if it stood in the folder HERE:
    its relative drives keep naming the folders beside HERE. Answers the
    path of the written script."""
    lines = []
    for line in text.split("\n"):
        folder = relative_drive(line)
        if folder is not None:
            line = "@map-drive %s %s" % (line.split(" ")[1], os.path.join(here, folder))
        lines.append(line)
    local = os.path.join(work, "script.orvik")
    with open(local, "w") as f:
        f.write("\n".join(lines))
    return local


def relative_drive(line):
    """The relative folder that an @map-drive LINE names, or None."""
    words = line.split(" ", 2)
    if words[0] == "@map-drive" and len(words) == 3 and not os.path.isabs(words[2]):
        return words[2]
    return None


def run_script(standin, plugins, script, snapshots, timeout=120):
    """Runs SCRIPT with the plug-ins of PLUGINS (a folder, or a list of
    them) and its snapshots in SNAPSHOTS; passes its output on and answers
    whether it ran without a failure."""
    run = run_standin(standin, plugins, [script], snapshots, timeout, capture_output=True)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        print("the script failed", file=sys.stderr)
        return False
    return True


def run_standin(standin, plugins, scripts, snapshots, timeout, **streams):
    """Runs the SCRIPTS one after another in one process of the host
    stand-in, as run_script does; STREAMS say where its output goes (as
    subprocess.run takes them). Answers the finished run."""
    env = dict(os.environ, TZ="UTC", LC_ALL="C")
    folders = [plugins] if isinstance(plugins, str) else plugins
    options = [word for folder in folders for word in ("--plugins", folder)]
    return subprocess.run([standin] + options + ["--snapshots", snapshots] + scripts,
                          text=True, errors="replace", env=env, timeout=timeout, **streams)


def fresh_snapshots(standin, plugins, script, snapshots, names, timeout=300):
    """Runs SCRIPT into SNAPSHOTS after taking away the named pictures of an
    earlier run, so that only this run's pictures are looked at; the paths of
    the named pictures, or None (told) when the script failed or one is
    missing."""
    os.makedirs(snapshots, exist_ok=True)
    for name in names:
        if os.path.exists(os.path.join(snapshots, name)):
            os.remove(os.path.join(snapshots, name))
    if not run_script(standin, plugins, script, snapshots, timeout=timeout):
        return None
    return outputs(snapshots, *names)


def outputs(work, *names):
    """The paths of the named files in WORK, or None (told) when one is missing."""
    paths = [os.path.join(work, name) for name in names]
    for path in paths:
        if not os.path.exists(path):
            print("no file " + os.path.basename(path), file=sys.stderr)
            return None
    return paths


def plot_area(window_png):
    """The plot area of a new window's snapshot, as RGB."""
    top, left, bottom, right = VIEW
    return Image.open(window_png).convert("RGB").crop((left + 1, top + 1, right - 1, bottom - 1))


def differs(original, picture, name):
    """What is wrong with PICTURE (a name for the message) beside ORIGINAL,
    both RGB images, or None when they are equal pixel for pixel."""
    if picture.size != original.size:
        return "%s is %s, the original %s" % (name, picture.size, original.size)
    box = ImageChops.difference(original, picture).getbbox()
    return None if box is None else "%s differs from the original within %s" % (name, box)


def keep_and_report(paths, keep, failures):
    """Copies the files into KEEP for a person to look at, prints the
    failures and answers the exit code."""
    os.makedirs(keep, exist_ok=True)
    for path in paths:
        shutil.copy(path, keep)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0
