#!/usr/bin/python3
"""Compares each output of the output sweep with the window's picture it was
made from, read by Pillow: the window's plot area, and a picture file, a
TIFF file or a printed page scaled to the same size.

    output_sweep_check.py MANIFEST [KEEP_DIR]

Each line of MANIFEST is a JSON object: the case's name, the window's plot
area as a PNG file, the output's file, where the plot area's top-left corner
lies in it and how many of its pixels stand for one of the window's (the
same across and down), and the width of the frame the output draws round
the plot area, if any (the printed page's, in its own pixels): there the
output is black, and the window's picture is not looked for; and, where
the page allows an output a neighbouring shade of a colour, by how much
each component may differ.

What holds: every colour of the window's picture is found in the output at
the same place, and every colour of the output in the window's picture, a
pixel of the window either way (a line drawn at another resolution may move
by that much). An 8-bit file holds the window's colours as its palette's
nearest, as the window's table maps the colours of an 8-bit picture.

A line per output that does not hold, and with KEEP_DIR the picture of each
such output's differences there (the window's picture, the places that
differ in magenta); the summary line last.
"""
import json
import os
import sys

import numpy as np
from PIL import Image

# Places that differ that an output may have, as a part of the plot area:
# the edges of filled cells and hidden lines, worked out anew at another
# resolution, may leave a pixel or two more or less; lines one pixel wide at
# any resolution leave the background showing between them where the
# window's are packed tight; on a smaller page lines closer than a pixel
# hide each other. Such places are scattered: few of them fill a square of
# two of the window's pixels a side, as a colour that differs over an area
# (a missing plot, an object in another colour) does.
ALLOWED_PIXELS = 12
ALLOWED_SCATTERED = 0.015
ALLOWED_IN_AREAS = 0.0015


def codes(rgb):
    return (rgb[..., 0].astype(np.int64) << 16) | (rgb[..., 1].astype(np.int64) << 8) | rgb[..., 2]


def nearest_in(palette, window_codes):
    """The window's colours as the palette's nearest entries (squared
    distance, the first of equal ones)."""
    entries = np.array(palette, dtype=np.int64).reshape(-1, 3)
    unique, inverse = np.unique(window_codes, return_inverse=True)
    rgb = np.stack([(unique >> 16) & 255, (unique >> 8) & 255, unique & 255], axis=1)
    distance = ((rgb[:, None, :] - entries[None, :, :]) ** 2).sum(axis=2)
    chosen = entries[distance.argmin(axis=1)]
    mapped = (chosen[:, 0] << 16) | (chosen[:, 1] << 8) | chosen[:, 2]
    return mapped[inverse].reshape(window_codes.shape)


def load(path):
    image = Image.open(path)
    image.load()
    palette = image.getpalette() if image.mode == "P" else None
    return codes(np.asarray(image.convert("RGB"))), palette


def same(a, b, shade):
    """Whether the colours are the same: exactly, or each component within
    `shade` of the other's."""
    if not shade:
        return a == b
    near = np.ones(np.broadcast(a, b).shape, dtype=bool)
    for shift in (16, 8, 0):
        near &= np.abs(((a >> shift) & 255) - ((b >> shift) & 255)) <= shade
    return near


def mismatches(window, output, scale, ring=0, shade=0):
    """Per pixel of the window, whether its colour is missing near its place
    in the output; per pixel of the output, whether its colour is missing
    near its place in the window. A frame of `ring` pixels round the output
    is left out of both; with `shade`, colours that differ by no more than
    that in each component count as the same."""
    height, width = window.shape
    out_h, out_w = output.shape
    rows = np.arange(height)
    cols = np.arange(width)
    # The output's pixels of each window pixel: a block of ceil(scale) on
    # each side from the pixel's corner.
    block = max(1, int(np.ceil(scale - 1e-9)))
    # A pixel of the window either way; where the output is smaller, lines
    # closer than one of its pixels fall on the same pixel and one of them
    # shows there: a pixel more.
    near = range(-1, 2) if scale >= 1 else range(-2, 3)
    missing = np.ones(window.shape, dtype=bool)
    for dy in near:
        for dx in near:
            top = np.floor((rows + dy) * scale).astype(np.int64)
            left = np.floor((cols + dx) * scale).astype(np.int64)
            for i in range(block):
                for j in range(block):
                    r = top + i
                    c = left + j
                    rv = (r >= 0) & (r < out_h)
                    cv = (c >= 0) & (c < out_w)
                    found = same(output[np.ix_(np.clip(r, 0, out_h - 1), np.clip(c, 0, out_w - 1))], window, shade)
                    missing &= ~(found & rv[:, None] & cv[None, :])
    # Each output pixel's window pixel: the one its centre falls in.
    out_rows = np.minimum(((np.arange(out_h) + 0.5) / scale).astype(np.int64), height - 1)
    out_cols = np.minimum(((np.arange(out_w) + 0.5) / scale).astype(np.int64), width - 1)
    extra = np.ones(output.shape, dtype=bool)
    for dy in near:
        for dx in near:
            r = out_rows + dy
            c = out_cols + dx
            rv = (r >= 0) & (r < height)
            cv = (c >= 0) & (c < width)
            found = same(window[np.ix_(np.clip(r, 0, height - 1), np.clip(c, 0, width - 1))], output, shade)
            extra &= ~(found & rv[:, None] & cv[None, :])
    if ring:
        edge = int(np.ceil(ring / scale)) + 1
        missing[:edge, :] = missing[-edge:, :] = False
        missing[:, :edge] = missing[:, -edge:] = False
        extra[:ring, :] = extra[-ring:, :] = False
        extra[:, :ring] = extra[:, -ring:] = False
    return missing, extra


def keep_difference(keep, name, window_rgb, missing):
    picture = window_rgb.copy()
    picture[missing] = (255, 0, 255)
    Image.fromarray(picture.astype(np.uint8)).save(os.path.join(keep, name + ".png"))


def check(entry, keep):
    """An empty text when the output holds the window's picture, else why
    not."""
    window, _ = load(entry["window"])
    output, palette = load(entry["file"])
    scale = entry["scale"]
    left, top = entry["left"], entry["top"]
    height, width = window.shape
    out_w = int(np.floor(width * scale + 1e-9))
    out_h = int(np.floor(height * scale + 1e-9))
    if output.shape[0] < top + out_h or output.shape[1] < left + out_w:
        return "is %d x %d, too small for the plot area of %d x %d at %g from (%d, %d)" % (
            output.shape[1], output.shape[0], width, height, scale, left, top)
    output = output[top:top + out_h, left:left + out_w]
    ring = entry.get("frame", 0)
    unframed = ""
    if ring:
        frame = np.ones(output.shape, dtype=bool)
        frame[ring:-ring, ring:-ring] = False
        if np.any(output[frame] != 0):
            unframed = "has no black frame %d pixels wide round the plot; " % ring
    if palette is not None:
        window = nearest_in(palette, window)
    missing, extra = mismatches(window, output, scale, ring, entry.get("shade", 0))
    lost, added = int(missing.sum()), int(np.ceil(extra.sum() / (scale * scale)))
    lost2 = int(clustered(missing).sum())
    added2 = int(np.ceil(clustered(extra, max(2, int(np.ceil(2 * scale)))).sum() / (scale * scale)))
    STATS.append((entry["output"], lost, added, lost2, added2))
    scattered = max(ALLOWED_PIXELS, ALLOWED_SCATTERED * window.size)
    areas = max(ALLOWED_PIXELS, ALLOWED_IN_AREAS * window.size)
    if not unframed and lost <= scattered and added <= scattered and lost2 <= areas and added2 <= areas:
        return ""
    if keep:
        rgb = np.stack([(window >> 16) & 255, (window >> 8) & 255, window & 255], axis=2)
        keep_difference(keep, os.path.basename(entry["file"]).replace(".", "_"), rgb, missing)
    colours = np.unique(window[missing])[:4]
    return (unframed + "differs from the window: %d of its %d pixels are not found in it (%d in areas; colours %s), "
            "%d of its own not in the window (%d in areas)" % (
                lost, window.size, lost2, ", ".join("#%06x" % c for c in colours), added, added2))


STATS = []


def clustered(mask, side=2):
    """The places of the mask that lie in a square of `side` pixels a side
    that it fills: where a colour differs over an area, not on a stray
    pixel or a line's edge."""
    height, width = mask.shape
    if height < side or width < side:
        return np.zeros(mask.shape, dtype=bool)
    square = np.ones((height - side + 1, width - side + 1), dtype=bool)
    for i in range(side):
        for j in range(side):
            square &= mask[i:height - side + 1 + i, j:width - side + 1 + j]
    out = np.zeros(mask.shape, dtype=bool)
    for i in range(side):
        for j in range(side):
            out[i:height - side + 1 + i, j:width - side + 1 + j] |= square
    return out


def main():
    manifest = sys.argv[1]
    keep = sys.argv[2] if len(sys.argv) > 2 else ""
    if keep:
        os.makedirs(keep, exist_ok=True)
    failures = 0
    count = 0
    with open(manifest) as f:
        for line in f:
            entry = json.loads(line)
            count += 1
            why = check(entry, keep)
            if why:
                failures += 1
                print("%s: %s %s" % (entry["case"], entry["output"], why))
    if os.environ.get("ORVIK_SWEEP_STATS"):
        for kind in sorted(set(k[0] for k in STATS)):
            for i, what in enumerate(["lost", "added", "lost in areas", "added in areas"]):
                v = sorted(x[i + 1] for x in STATS if x[0] == kind)
                print("%s: %s up to %d (median %d)" % (kind, what, v[-1], v[len(v) // 2]), file=sys.stderr)
    print("checked %d outputs, %d differ" % (count, failures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
