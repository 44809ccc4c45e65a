#!/usr/bin/python3
"""Checks the examples of the reference pages (every README.md of the source
tree) as a reader meets them:

- each indented block that follows a paragraph naming a script of the tree
  (`examples/NAME.orvik`, `gateway/tests/web/NAME.orvik`) is taken from
  that script, its lines standing in the script in the same order, so that
  the script's own test runs what the page shows;
- every block that loads a plug-in (an `@load` line) is a whole script a
  reader can run as written: it runs through the host stand-in in a folder
  of its own and passes, its relative drives naming the folders beside the
  script it is taken from; a block of no script stands in that folder, its
  relative drives made there first, as a reader makes them.

    page_examples_probe.py ORVIK_STANDIN SOURCE_DIR PLUGIN_DIR...
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "plotter", "tests"))
import scratch_run  # noqa: E402

SCRIPT_PATH = re.compile(r"`((?:[\w.-]+/)+[\w.-]+\.orvik)`")


def pages(source):
    """The reference pages below SOURCE, build folders and hidden ones left
    out."""
    for folder, subfolders, files in os.walk(source):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith((".", "build")))
        if "README.md" in files:
            yield os.path.join(folder, "README.md")


def examples(page):
    """(line, script path or None, block lines) for each indented block of
    PAGE, the script being the first one its paragraph names."""
    with open(page) as f:
        lines = f.read().split("\n")
    at = 0
    while at < len(lines):
        if not lines[at].strip() or lines[at].startswith("    "):
            at += 1
            continue
        end = at
        while end < len(lines) and lines[end].strip() and not lines[end].startswith("    "):
            end += 1
        names = SCRIPT_PATH.findall(" ".join(lines[at:end]))
        block_at = end
        while block_at < len(lines) and not lines[block_at].strip():
            block_at += 1
        block = []
        while block_at < len(lines) and (lines[block_at].startswith("    ") or not lines[block_at].strip()):
            if lines[block_at].strip():
                block.append(lines[block_at][4:])
            block_at += 1
        if block:
            yield at + 1, names[0] if names else None, block
        at = end


def missing_from(block, script):
    """The first line of BLOCK that does not stand in SCRIPT after the lines
    before it, or None."""
    with open(script) as f:
        script_lines = [line.strip() for line in f.read().split("\n")]
    after = 0
    for line in block:
        try:
            after = script_lines.index(line.strip(), after) + 1
        except ValueError:
            return line
    return None


def run_together(standin, plugins, runs, failures):
    """Runs the page's scripts of RUNS ((where, script path) each) one after
    another in one process of the host stand-in, which starts every script
    afresh, and passes on each one's output under its WHERE. A script fails
    unless the run ends it with "ok"; a run that stops early fails the
    scripts it never finished."""
    with tempfile.TemporaryDirectory(prefix="page_example_snapshots_") as snapshots:
        run = scratch_run.run_standin(standin, plugins, [script for _, script in runs], snapshots,
                                      120 * len(runs), stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    lines = run.stdout.split("\n")
    for where, script in runs:
        print("== %s, run as written" % where)
        verdict = None
        while lines and verdict is None:
            line = lines.pop(0)
            print(line)
            if line == script + ": ok" or line.startswith(script + ": FAILED"):
                verdict = line
        if verdict != script + ": ok":
            failures.append("%s: the page's script fails as written" % where)
    print("\n".join(lines))


def main():
    standin, source, plugins = sys.argv[1], sys.argv[2], sys.argv[3:]
    failures, from_scripts, runs = [], 0, []
    with tempfile.TemporaryDirectory(prefix="page_examples_") as scratch:
        for page in pages(source):
            for line, name, block in examples(page):
                where = "%s:%d" % (os.path.relpath(page, source), line)
                here = None
                if name is not None:
                    where += " (%s)" % name
                    from_scripts += 1
                    script = os.path.join(source, name)
                    if not os.path.exists(script):
                        failures.append("%s: no such script" % where)
                        continue
                    here = os.path.dirname(os.path.abspath(script))
                    missing = missing_from(block, script)
                    if missing is not None:
                        failures.append("%s: the line %r does not stand in the script in this order" % (where, missing))
                if any(l.startswith("@load ") for l in block):
                    # Each block in a folder of its own.
                    work = os.path.join(scratch, str(len(runs)))
                    os.mkdir(work)
                    if here is None:
                        here = work
                        for folder in filter(None, map(scratch_run.relative_drive, block)):
                            os.makedirs(os.path.join(work, folder), exist_ok=True)
                    runs.append((where, scratch_run.write_text("\n".join(block) + "\n", here, work)))
        if runs:
            run_together(standin, plugins, runs, failures)
    if from_scripts == 0 or not runs:
        failures.append("no page shows a block from a script, or none that runs")
    for failure in failures:
        print(failure, file=sys.stderr)
    print("%d page examples from scripts, %d run as written, %d failures" % (from_scripts, len(runs), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
