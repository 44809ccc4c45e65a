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
each component may differ; and the window's palette for an output that
holds its colours without carrying it.

What holds: every colour of the window's picture is found in the output at
the same place, and every colour of the output in the window's picture, a
pixel of the window either way (a line drawn at another resolution may move
by that much). An output of twice the window's resolution or more is drawn
at its own: its lines are as much wider as its pixels are smaller, so each
colour covers about as much of it as of the window (a line drawn one pixel
wide there covers half of it; measured per colour that covers a good part
of the window's picture), and its edges step by its own pixels, finer than
the window's. Where the window's lines are packed tight, slivers of what
lies behind them, narrower than one of its pixels, may show between them
in a finer output (up to a part of it). An 8-bit file holds the window's colours as its palette's
nearest, as the window's table maps the colours of an 8-bit picture.
An output coarser than the window (a page at 72 dots per inch) holds a
gradient finer than its pixels in fewer colours, each a colour of the
gradient's stretch there, and its pens and corners, cut to its whole
pixels, may move an edge by one of its pixels more.

A line per output that does not hold, and with KEEP_DIR the picture of each
such output's differences there (the window's picture, the places that
differ in magenta); the summary line last.
"""
import json
import os
import struct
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
# Where the window's lines are packed tight, a finer output draws each on
# its own pixels and a sliver of what lies behind, narrower than one of the
# window's pixels, may show between two of them: up to this part of the
# output such slivers (between pixels that match the window) are not
# counted as pixels of its own.
ALLOWED_SLIVERS = 0.02
# In an output coarser than the window, a gradient that changes colour at
# nearly every one of the window's pixels (all one way; see
# fine_gradients) cannot keep every colour: a pixel of its takes the colour
# of one place it covers, and colours of the gradient's stretch there count
# as found either way.
GRADIENT_STEP = 64
# Outputs at this many of their pixels to one of the window's or more have
# their line widths measured; a colour that covers at least MEASURED_PART of
# the window's picture (and MEASURED_PIXELS) must cover at least
# LEAST_COVER of the area it covers there, scaled: a line as wide as the
# window's has about 1, a line left one pixel wide 1 / scale or less.
MEASURED_SCALE = 1.9
MEASURED_PART = 0.004
MEASURED_PIXELS = 60
LEAST_COVER = 0.7
# Such an output drawn at its resolution has edges that step by single
# pixels (a slanted line, a letter): runs of one colour shorter than the
# scale, at least LEAST_FINE_STEPS of the window's colour edges (a picture
# with FEW_EDGES or fewer is not looked at). A picture resampled from the
# window's has none: each window pixel stands as a block of the scale.
LEAST_FINE_STEPS = 0.004
FEW_EDGES = 200
# Nor is a picture whose colour edges lie on fewer than FEW_PLACES of the
# window's pixel columns and rows all told (a straight edge or two across
# and down, as a filled surface seen straight from above that its wide cell
# frames cover): an edge that falls on a whole pixel of the window falls on
# the grid of its pixels scaled in any output, drawn or resampled, and so
# few of them tell nothing.
FEW_PLACES = 4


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


def emf_image(path):
    """The one image of an enhanced metafile as the host writes it: its
    stretch-DIB record's bottom-up 24-bit DIB."""
    data = open(path, "rb").read()
    at = 0
    while at + 8 <= len(data):
        kind, size = struct.unpack_from("<II", data, at)
        if size < 8:
            break
        if kind == 81:  # EMR_STRETCHDIBITS
            off_bmi, _, off_bits, _ = struct.unpack_from("<IIII", data, at + 48)
            width, height, _, bits = struct.unpack_from("<iiHH", data, at + off_bmi + 4)
            if bits != 24:
                raise ValueError("a DIB of %d bits" % bits)
            stride = (width * 3 + 3) // 4 * 4
            rows = np.frombuffer(data, dtype=np.uint8, count=stride * abs(height), offset=at + off_bits)
            rows = rows.reshape(abs(height), stride)[:, :width * 3].reshape(abs(height), width, 3)[:, :, ::-1]
            if height > 0:
                rows = rows[::-1]
            return Image.fromarray(np.ascontiguousarray(rows), "RGB")
        at += size
    raise ValueError("no image in the metafile")


def open_picture(path):
    image = emf_image(path) if path.endswith(".emf") else Image.open(path)
    image.load()
    return image, image.getpalette() if image.mode == "P" else None


def colour_codes(image):
    return codes(np.asarray(image.convert("RGB")))


def load(path):
    image, palette = open_picture(path)
    return colour_codes(image), palette


def same(a, b, shade):
    """Whether the colours are the same: exactly, or each component within
    `shade` of the other's."""
    if not shade:
        return a == b
    near = np.ones(np.broadcast(a, b).shape, dtype=bool)
    for shift in (16, 8, 0):
        near &= np.abs(((a >> shift) & 255) - ((b >> shift) & 255)) <= shade
    return near


def components(picture):
    return np.stack([(picture >> 16) & 255, (picture >> 8) & 255, picture & 255], axis=-1)


def within(rgb, low, high):
    """Whether each pixel's colour (its components) lies between `low` and
    `high`, component by component."""
    return np.all((rgb >= low) & (rgb <= high), axis=-1)


def fine_gradients(window):
    """The window's pixels in a gradient that changes colour at nearly every
    pixel (a smooth fill's bands a pixel wide or less), with the least and
    the most of each component it spans there: along a row or a column, the
    pixel and two either side step the same way in every component, through
    four colours or five, or through three in steps of at most
    GRADIENT_STEP in each component. A line or an edge in another colour
    breaks such a run (a line a pixel wide between two areas of a colour
    each makes a run of three colours only)."""
    rgb = components(window)
    height, width = window.shape
    graded = np.zeros(window.shape, dtype=bool)
    low = np.full(rgb.shape, 256, dtype=np.int64)
    high = np.full(rgb.shape, -1, dtype=np.int64)
    for axis, size in ((1, width), (0, height)):
        if size < 5:
            continue
        inner = [slice(None), slice(None)]
        inner[axis] = slice(2, size - 2)
        run = []
        for k in range(-2, 3):
            part = [slice(None), slice(None)]
            part[axis] = slice(2 + k, size - 2 + k)
            run.append((rgb[tuple(part)], window[tuple(part)]))
        steps = [run[k + 1][0] - run[k][0] for k in range(4)]
        small = np.all([np.all(np.abs(d) <= GRADIENT_STEP, axis=-1) for d in steps], axis=0)
        one_way = np.all(np.all([d >= 0 for d in steps], axis=0) | np.all([d <= 0 for d in steps], axis=0), axis=-1)
        changes = np.sum([run[k + 1][1] != run[k][1] for k in range(4)], axis=0)
        here = one_way & ((changes >= 3) | (small & (changes == 2)))
        span_low = np.min([r[0] for r in run], axis=0)
        span_high = np.max([r[0] for r in run], axis=0)
        view = tuple(inner)
        graded[view] |= here
        low[view] = np.where(here[..., None], np.minimum(low[view], span_low), low[view])
        high[view] = np.where(here[..., None], np.maximum(high[view], span_high), high[view])
    return graded, low, high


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
    if scale < 1:
        # A gradient finer than the output's pixels shows there in fewer
        # colours than in the window: each of its pixels takes the colour of
        # one place it covers, a colour of the gradient's stretch there.
        graded, low, high = fine_gradients(window)
        output_rgb = components(output)
        for dy in near:
            for dx in near:
                top = np.clip(np.floor((rows + dy) * scale).astype(np.int64), 0, out_h - 1)
                left = np.clip(np.floor((cols + dx) * scale).astype(np.int64), 0, out_w - 1)
                missing &= ~(graded & within(output_rgb[np.ix_(top, left)], low, high))
                r = np.clip(out_rows + dy, 0, height - 1)
                c = np.clip(out_cols + dx, 0, width - 1)
                extra &= ~(graded[np.ix_(r, c)] & within(output_rgb, low[np.ix_(r, c)], high[np.ix_(r, c)]))
        # A pen cut to the output's whole pixels (up to one of them
        # narrower than the window's, scaled) and corners cut to them move
        # an edge by up to one of its pixels more than a pixel of the
        # window: an output pixel beside one of its own in the same colour
        # that the window shows there counts as the window's.
        placed = ~extra
        beside = np.zeros(output.shape, dtype=bool)
        for a, b in ((np.s_[1:, :], np.s_[:-1, :]), (np.s_[:, 1:], np.s_[:, :-1])):
            beside[a] |= placed[b] & (output[a] == output[b])
            beside[b] |= placed[a] & (output[b] == output[a])
        extra &= ~beside
    if ring:
        edge = int(np.ceil(ring / scale)) + 1
        missing[:edge, :] = missing[-edge:, :] = False
        missing[:, :edge] = missing[:, -edge:] = False
        extra[:ring, :] = extra[-ring:, :] = False
        extra[:, :ring] = extra[:, -ring:] = False
    return missing, extra


def slivers(picture, scale, fits):
    """The pixels in runs of one colour, along a row or a column, narrower
    than one of the window's pixels (fewer than `scale` of the picture's),
    with a pixel that fits (`fits`) on either side."""
    least = int(np.ceil(scale - 1e-9))
    found = np.zeros(picture.shape, dtype=bool)
    if least < 2:
        return found
    for turned in (False, True):
        lines = picture.T if turned else picture
        ok = (fits.T if turned else fits).ravel()
        height, width = lines.shape
        start = np.ones(lines.shape, dtype=bool)
        start[:, 1:] = lines[:, 1:] != lines[:, :-1]
        start = start.ravel()
        run = np.cumsum(start) - 1
        starts = np.flatnonzero(start)
        ends = np.append(starts[1:], start.size)
        # Runs with a neighbour on both sides in their own line.
        inner = (starts % width != 0) & (ends % width != 0) & (ends - starts < least)
        inner[inner] &= ok[starts[inner] - 1] & ok[ends[inner]]
        mark = inner[run].reshape(height, width)
        found |= mark.T if turned else mark
    return found


def keep_difference(keep, name, window_rgb, missing):
    picture = window_rgb.copy()
    picture[missing] = (255, 0, 255)
    Image.fromarray(picture.astype(np.uint8)).save(os.path.join(keep, name + ".png"))


def check(entry, keep):
    """An empty text when the output holds the window's picture, else why
    not."""
    window, _ = load(entry["window"])
    picture, palette = open_picture(entry["file"])
    # An output that holds the window's palette's colours without carrying
    # the palette (a metafile's image, the image wave) comes with it.
    palette = palette or entry.get("palette")
    scale = entry["scale"]
    left, top = entry["left"], entry["top"]
    height, width = window.shape
    if not scale:
        # The output's own size tells its scale (the clipboard's picture).
        scale = round(picture.width / width * 4) / 4
    out_w = int(np.floor(width * scale + 1e-9))
    out_h = int(np.floor(height * scale + 1e-9))
    if picture.height < top + out_h or picture.width < left + out_w:
        return "is %d x %d, too small for the plot area of %d x %d at %g from (%d, %d)" % (
            picture.width, picture.height, width, height, scale, left, top)
    # Only the plot area's part is read into colours: a printed page is
    # mostly paper.
    output = colour_codes(picture.crop((left, top, left + out_w, top + out_h)))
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
    thin = thinned_colours(window, output, scale, ring)
    coarse = resampled(window, output, scale, ring)
    gaps = slivers(output, scale, ~extra) & extra
    if gaps.sum() <= ALLOWED_SLIVERS * output.size:
        extra = extra & ~gaps
    lost, added = int(missing.sum()), int(np.ceil(extra.sum() / (scale * scale)))
    lost2 = int(clustered(missing).sum())
    added2 = int(np.ceil(clustered(extra, max(2, int(np.ceil(2 * scale)))).sum() / (scale * scale)))
    STATS.append((entry["output"], lost, added, lost2, added2))
    scattered = max(ALLOWED_PIXELS, ALLOWED_SCATTERED * window.size)
    areas = max(ALLOWED_PIXELS, ALLOWED_IN_AREAS * window.size)
    if coarse:
        unframed += coarse + "; "
    if not coarse and not thin and not unframed and lost <= scattered and added <= scattered and lost2 <= areas and added2 <= areas:
        return ""
    if thin:
        unframed += "is not drawn at its resolution: %s; " % ", ".join(
            "#%06x covers %.2f of its scaled area" % (c, r) for c, r in thin[:4])
    if keep:
        rgb = np.stack([(window >> 16) & 255, (window >> 8) & 255, window & 255], axis=2)
        keep_difference(keep, os.path.basename(entry["file"]).replace(".", "_"), rgb, missing)
    colours = np.unique(window[missing])[:4]
    return (unframed + "differs from the window: %d of its %d pixels are not found in it (%d in areas; colours %s), "
            "%d of its own not in the window (%d in areas)" % (
                lost, window.size, lost2, ", ".join("#%06x" % c for c in colours), added, added2))


STATS = []


def thinned_colours(window, output, scale, ring):
    """The colours, with their part, that cover much less of an output at a
    finer resolution than of the window, scaled: lines drawn a pixel wide
    where they should be as much wider as the output's pixels are smaller
    (a resampled picture keeps their width)."""
    if scale < MEASURED_SCALE:
        return []
    if ring:
        edge = int(np.ceil(ring / scale)) + 1
        window = window[edge:-edge, edge:-edge]
        cut = int(np.floor(edge * scale))
        output = output[cut:cut + int(np.floor(window.shape[0] * scale)), cut:cut + int(np.floor(window.shape[1] * scale))]
    colours, counts = np.unique(window, return_counts=True)
    out_colours, out_counts = np.unique(output, return_counts=True)
    out_count = dict(zip(out_colours.tolist(), out_counts.tolist()))
    least = max(MEASURED_PIXELS, MEASURED_PART * window.size)
    thin = []
    for colour, count in zip(colours.tolist(), counts.tolist()):
        if count < least:
            continue
        part = out_count.get(colour, 0) / (count * scale * scale)
        COVERS.append(part)
        if part < LEAST_COVER:
            thin.append((colour, part))
    return sorted(thin, key=lambda t: t[1])


COVERS = []


def short_runs(picture, least):
    """How many runs of one colour, along rows and along columns, between
    two changes of colour are shorter than `least` pixels."""
    count = 0
    for lines in (picture, picture.T):
        # The changes in reading order: a run lies between two of one line.
        line, at = np.nonzero(lines[:, 1:] != lines[:, :-1])
        count += int(((line[1:] == line[:-1]) & (np.diff(at) < least)).sum())
    return count


def resampled(window, output, scale, ring):
    """Why the output looks like the window's picture resampled rather than
    drawn at its own resolution, or an empty text."""
    if scale < MEASURED_SCALE:
        return ""
    if ring:
        cut = int(np.ceil(ring)) + 1
        output = output[cut:-cut, cut:-cut]
    edges = int((window[:, 1:] != window[:, :-1]).sum() + (window[1:, :] != window[:-1, :]).sum())
    if edges <= FEW_EDGES:
        return ""
    places = (np.unique(np.nonzero(window[:, 1:] != window[:, :-1])[1]).size +
              np.unique(np.nonzero(window[1:, :] != window[:-1, :])[0]).size)
    if places < FEW_PLACES:
        return ""
    fine = short_runs(output, int(np.floor(scale + 1e-9)))
    FINE.append(fine / edges)
    if fine >= LEAST_FINE_STEPS * edges:
        return ""
    # A picture of upright edges only (markers of straight strokes) steps by
    # no single pixel either way; drawn at its resolution its edges still
    # fall between the window's pixels, where a resampled picture has none.
    if off_grid_edges(output, scale) >= LEAST_FINE_STEPS * edges:
        return ""
    return ("is the window's picture resampled, not drawn at its resolution: %d steps finer than the window's "
            "pixels for its %d colour edges" % (fine, edges))


FINE = []


def off_grid_edges(picture, scale):
    """How many changes of colour, along rows and along columns, lie off
    the grid of the window's pixels scaled (of whatever phase fits the most
    of them): a resampled picture changes colour only on such a grid."""
    count = 0
    for lines in (picture, picture.T):
        at = np.nonzero(lines[:, 1:] != lines[:, :-1])[1] + 1
        if at.size == 0:
            continue
        # Each place's phase on the grid, in tenths of a pixel; the grid's
        # phase is the pixel-wide window of phases that holds the most.
        steps = int(np.ceil(scale * 10))
        phase = np.floor(np.mod(at, scale) * 10).astype(np.int64) % steps
        counts = np.bincount(phase, minlength=steps)
        window = np.convolve(np.concatenate([counts, counts[:9]]), np.ones(10, dtype=np.int64), mode="valid")
        count += int(at.size - window[:steps].max())
    return count


def clustered(mask, side=2):
    """The places of the mask that lie in a square of `side` pixels a side
    that it fills: where a colour differs over an area, not on a stray
    pixel or a line's edge."""
    height, width = mask.shape
    if height < side or width < side:
        return np.zeros(mask.shape, dtype=bool)
    # A square is filled where `side` rows of runs `side` long are: across
    # first, then down (and the squares spread back over their places alike).
    across = np.ones((height, width - side + 1), dtype=bool)
    for j in range(side):
        across &= mask[:, j:width - side + 1 + j]
    square = np.ones((height - side + 1, width - side + 1), dtype=bool)
    for i in range(side):
        square &= across[i:height - side + 1 + i, :]
    down = np.zeros((height, width - side + 1), dtype=bool)
    for i in range(side):
        down[i:height - side + 1 + i, :] |= square
    out = np.zeros(mask.shape, dtype=bool)
    for j in range(side):
        out[:, j:width - side + 1 + j] |= down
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
    if os.environ.get("ORVIK_SWEEP_STATS") and FINE:
        v = sorted(FINE)
        print("fine steps per edge: least %.3f, tenth %.3f, median %.3f" % (v[0], v[len(v) // 10], v[len(v) // 2]),
              file=sys.stderr)
    if os.environ.get("ORVIK_SWEEP_STATS") and COVERS:
        v = sorted(COVERS)
        print("covers of measured colours: least %.2f, tenth %.2f, median %.2f" % (
            v[0], v[len(v) // 10], v[len(v) // 2]), file=sys.stderr)
    print("checked %d outputs, %d differ" % (count, failures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
