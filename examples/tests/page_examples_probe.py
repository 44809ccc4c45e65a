#!/usr/bin/python3
"""Checks the examples of the reference pages (every README.md of the source
tree) as a reader meets them: each indented block that follows a paragraph
naming an example script (`examples/NAME.orvik`) is taken from that script,

- its lines standing in the script in the same order, so that the script's
  own test runs what the page shows;
- and, where the block loads a plug-in (an `@load` line), it is a whole
  script a reader can run as written: it runs through the host stand-in in
  a folder of its own, its relative drives naming the folders beside the
  example scripts, and passes.

    page_examples_probe.py ORVIK_STANDIN PLUGIN_DIR SOURCE_DIR
"""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "plotter", "tests"))
import scratch_run  # noqa: E402

SCRIPT_NAME = re.compile(r"`examples/([\w.]+\.orvik)`")


def pages(source):
    """The reference pages below SOURCE, build folders and hidden ones left
    out."""
    for folder, subfolders, files in os.walk(source):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith((".", "build")))
        if "README.md" in files:
            yield os.path.join(folder, "README.md")


def examples(page):
    """(line, script name, block lines) for each indented block of PAGE that
    follows a paragraph naming an example script; the first name counts."""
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
        names = SCRIPT_NAME.findall(" ".join(lines[at:end]))
        block_at = end
        while block_at < len(lines) and not lines[block_at].strip():
            block_at += 1
        block = []
        while block_at < len(lines) and (lines[block_at].startswith("    ") or not lines[block_at].strip()):
            if lines[block_at].strip():
                block.append(lines[block_at][4:])
            block_at += 1
        if names and block:
            yield at + 1, names[0], block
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


def main():
    standin, plugins, source = sys.argv[1:4]
    folder = os.path.abspath(os.path.join(source, "examples"))
    failures, checked = [], 0
    for page in pages(source):
        for line, name, block in examples(page):
            where = "%s:%d (examples/%s)" % (os.path.relpath(page, source), line, name)
            checked += 1
            script = os.path.join(folder, name)
            if not os.path.exists(script):
                failures.append("%s: no such example script" % where)
                continue
            missing = missing_from(block, script)
            if missing is not None:
                failures.append("%s: the line %r does not stand in the script in this order" % (where, missing))
            if any(l.startswith("@load ") for l in block):
                print("== %s, run as written" % where)
                with tempfile.TemporaryDirectory(prefix="page_example_") as work:
                    if not scratch_run.run_text(standin, plugins, "\n".join(block) + "\n", folder, work):
                        failures.append("%s: the page's script fails as written" % where)
    if checked == 0:
        failures.append("no page shows a block from an example script")
    for failure in failures:
        print(failure, file=sys.stderr)
    print("%d page examples checked, %d failures" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
