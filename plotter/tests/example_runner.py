"""Runs an example script through the host stand-in in a folder of its own:
the script's scratch drive T (`@map-scratch-drive T`) is mapped to that
folder instead, so that the files it exports and the pictures it takes
(`@snapshot`) land there for the probe to read."""
import os
import subprocess
import sys


def run_example(standin, plugins, script, work, timeout=120):
    """Runs SCRIPT with its output passed on; True when it ran to its end."""
    with open(script) as f:
        text = f.read()
    mapped = "@map-scratch-drive T"
    if mapped not in text:
        print("the script does not map drive T to a scratch folder", file=sys.stderr)
        return False
    local = os.path.join(work, "script.orvik")
    with open(local, "w") as f:
        f.write(text.replace(mapped, "@map-drive T " + work))
    env = dict(os.environ, TZ="UTC", LC_ALL="C")
    run = subprocess.run([standin, "--plugins", plugins, "--snapshots", work, local],
                         capture_output=True, text=True, env=env, timeout=timeout)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        print("the script failed", file=sys.stderr)
        return False
    return True
