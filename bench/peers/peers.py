#!/usr/bin/python3
"""The Python peers of the benchmarks: numpy, scipy and xlrd doing the same
work as the code measured, one request per line on standard input, one answer
per line on standard output. Each answer starts with the seconds of the timed
part (the work itself, not the reading of the request's files), followed by
numbers that let the caller check the result. Bulk results go to the file
named in the request.

Requests:
  hello
  fft IN OUT N R          forward transform of N complex points with the origin
                          in the middle, divided by N (interleaved doubles);
                          the seconds of one of R repeats
  fft_lines IN OUT N0 N1 AXIS DIRECTION
                          the same along one axis of an N0 x N1 complex matrix
                          stored with dimension 0 fastest; DIRECTION +1 is the
                          inverse without scaling, followed by the half swap
  svd IN OUT M N          singular values of an M x N row-major matrix
  nnls IN B OUT M N       scipy's nnls of the M x N row-major A and b
  savemat PATH FORMAT ROWS COLUMNS RAW
                          writes a matrix 'a' of normal deviates (seed 1) as a
                          level-4 or level-5 MAT-file, and its values column
                          by column as raw doubles
  loadmat PATH NAME       scipy.io.loadmat of a MAT-file; answers the sum of NAME
  xlrd PATH               reads every cell of the first sheet; answers their sum
                          (added one by one, column after column, untimed)
  lockin IN N P OUT       cycle correlation of a float32 trace, P points a cycle
  rect_integrate IN DX BASE
                          the trapezoid sum of |y - BASE| over a float32 trace
  crosscorr IN WINDOW BIN BINS OUT
                          the histogram of the differences b - a within
                          [-WINDOW/2, WINDOW/2) of a sorted float32 train with
                          itself, in float32 as the train is
  ridge IN B OUT M N LAMBDA RANK
                          numpy's SVD of the M x N row-major A, then the ridge
                          solution V diag(s/(s^2 + LAMBDA)) U' b over the
                          RANK largest values; answers |A x - b|^2
  pillow_tiff RAW PALETTE OUT W H OURS
                          Pillow writes W x H 8-bit indices (top row first)
                          with a 256 x RGB palette as a TIFF file; answers
                          1 when Pillow reads OURS back as the same indices
                          and palette, else 0
  delaunay IN N [OUT]     scipy.spatial.Delaunay of N points stored as x, y
                          pairs of doubles; answers the number of triangles,
                          and writes their corners (int32 triples) to OUT
  contour IN NX NY LEVELS contourpy's serial lines of an NX x NY field (doubles,
                          row after row) at the levels (doubles in a file);
                          answers the number of lines and of their points
  quit
"""

import sys
import time

import numpy as np


def fft(path_in, path_out, n, repeats):
    n, repeats = int(n), int(repeats)
    z = np.fromfile(path_in, dtype=np.float64).view(np.complex128)
    t = time.perf_counter()
    for _ in range(repeats):
        out = np.fft.fft(np.fft.ifftshift(z)) / n
    seconds = (time.perf_counter() - t) / repeats
    out.view(np.float64).tofile(path_out)
    return [seconds]


def fft_lines(path_in, path_out, n0, n1, axis, direction):
    n0, n1, axis, direction = int(n0), int(n1), int(axis), int(direction)
    # Element (r, c) at r + c n0: numpy's array [c, r].
    z = np.fromfile(path_in, dtype=np.float64).view(np.complex128).reshape(n1, n0)
    axis = 1 if axis == 0 else 0
    n = z.shape[axis]
    t = time.perf_counter()
    if direction == -1:
        out = np.fft.fft(np.fft.ifftshift(z, axes=axis), axis=axis) / n
    else:
        out = np.fft.fftshift(np.fft.ifft(z, axis=axis) * n, axes=axis)
    seconds = time.perf_counter() - t
    np.ascontiguousarray(out).view(np.float64).tofile(path_out)
    return [seconds]


def svd(path_in, path_out, m, n):
    m, n = int(m), int(n)
    a = np.fromfile(path_in, dtype=np.float64).reshape(m, n)
    t = time.perf_counter()
    u, s, vt = np.linalg.svd(a, full_matrices=False)
    seconds = time.perf_counter() - t
    s.tofile(path_out)
    return [seconds]


def nnls(path_a, path_b, path_out, m, n):
    import scipy.optimize
    m, n = int(m), int(n)
    a = np.fromfile(path_a, dtype=np.float64).reshape(m, n)
    b = np.fromfile(path_b, dtype=np.float64)
    t = time.perf_counter()
    x, rnorm = scipy.optimize.nnls(a, b)
    seconds = time.perf_counter() - t
    x.tofile(path_out)
    return [seconds, rnorm]


def savemat(path, fmt, rows, columns, raw):
    import scipy.io
    a = np.random.default_rng(1).standard_normal((int(rows), int(columns)))
    scipy.io.savemat(path, {"a": a}, format=fmt)
    np.asfortranarray(a).ravel(order="F").tofile(raw)
    return [0.0]


def loadmat(path, name):
    import scipy.io
    t = time.perf_counter()
    data = scipy.io.loadmat(path)
    seconds = time.perf_counter() - t
    return [seconds, float(np.sum(data[name]))]


def xlrd_sheet(path):
    import xlrd
    t = time.perf_counter()
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    columns = [sheet.col_values(c) for c in range(sheet.ncols)]
    seconds = time.perf_counter() - t
    # Added one by one, column after column, as the caller adds its own:
    # the same values give the same sum to the last bit.
    total = 0.0
    for column in columns:
        for v in column:
            total += v
    return [seconds, total, sheet.nrows, sheet.ncols]


def lockin(path_in, n, p, path_out):
    n, p = int(n), int(p)
    x = np.fromfile(path_in, dtype=np.float32)[:n]
    phi = np.arange(p) * (2.0 * np.pi / p)
    t = time.perf_counter()
    c = x.reshape(-1, p).astype(np.float64)
    a = c @ np.sin(phi) * (2.0 / p)
    b = c @ np.cos(phi) * (2.0 / p)
    mean = c.sum(axis=1) / p
    seconds = time.perf_counter() - t
    np.concatenate([a, b, mean]).tofile(path_out)
    return [seconds]


def rect_integrate(path_in, dx, base):
    dx, base = float(dx), float(base)
    y = np.fromfile(path_in, dtype=np.float32)
    t = time.perf_counter()
    a = np.abs(y.astype(np.float64) - base)
    total = float(np.nansum((a[:-1] + a[1:]) * (dx * 0.5)))
    seconds = time.perf_counter() - t
    return [seconds, total]


def crosscorr(path_in, window, bin_width, bins, path_out):
    window, bin_width, bins = float(window), float(bin_width), int(bins)
    x = np.fromfile(path_in, dtype=np.float32)
    h = window * 0.5
    t = time.perf_counter()
    lo = np.searchsorted(x, x - np.float32(h) - np.float32(bin_width), side="left")
    hi = np.searchsorted(x, x + np.float32(h) + np.float32(bin_width), side="right")
    counts = hi - lo
    owner = np.repeat(np.arange(len(x)), counts)
    partner = np.arange(counts.sum()) - np.repeat(np.cumsum(counts) - counts, counts) + np.repeat(lo, counts)
    d = (x[partner] - x[owner]).astype(np.float64)
    keep = (d >= -h) & (d < h)
    b = np.trunc((d[keep] + h) / bin_width)
    b = b[b < bins].astype(np.int64)
    histogram = np.bincount(b, minlength=bins).astype(np.float64)
    seconds = time.perf_counter() - t
    histogram.tofile(path_out)
    return [seconds]


def ridge(path_a, path_b, path_out, m, n, lam, rank):
    m, n, lam, r = int(m), int(n), float(lam), int(rank)
    a = np.fromfile(path_a, dtype=np.float64).reshape(m, n)
    b = np.fromfile(path_b, dtype=np.float64)
    t = time.perf_counter()
    u, s, vt = np.linalg.svd(a, full_matrices=False)
    x = vt[:r].T @ ((s[:r] / (s[:r] * s[:r] + lam)) * (u[:, :r].T @ b))
    seconds = time.perf_counter() - t
    x.tofile(path_out)
    r = a @ x - b
    return [seconds, float(r @ r)]


def pillow_tiff(path_raw, path_palette, path_out, w, h, path_ours):
    from PIL import Image
    w, h = int(w), int(h)
    raw = open(path_raw, "rb").read()
    palette = list(open(path_palette, "rb").read())
    start = time.perf_counter()
    image = Image.frombytes("P", (w, h), raw)
    image.putpalette(palette)
    image.save(path_out, format="TIFF")
    seconds = time.perf_counter() - start
    ours = Image.open(path_ours)
    same = ours.mode == "P" and ours.size == (w, h) and ours.tobytes() == raw and \
        ours.getpalette()[:768] == palette
    return [seconds, 1.0 if same else 0.0]


def delaunay(path_in, n, path_out=None):
    from scipy.spatial import Delaunay
    pts = np.fromfile(path_in, dtype=np.float64, count=2 * int(n)).reshape(-1, 2)
    start = time.perf_counter()
    tri = Delaunay(pts)
    seconds = time.perf_counter() - start
    if path_out is not None:
        tri.simplices.astype(np.int32).tofile(path_out)
    return [seconds, float(len(tri.simplices))]


def contour(path_in, nx, ny, path_levels):
    import contourpy
    z = np.fromfile(path_in, dtype=np.float64).reshape(int(ny), int(nx))
    levels = np.fromfile(path_levels, dtype=np.float64)
    start = time.perf_counter()
    gen = contourpy.contour_generator(z=z, name="serial", line_type=contourpy.LineType.Separate)
    lines = [gen.lines(level) for level in levels]
    seconds = time.perf_counter() - start
    count = sum(len(at) for at in lines)
    points = sum(len(line) for at in lines for line in at)
    return [seconds, float(count), float(points)]


REQUESTS = {
    "hello": lambda: [1.0],
    "fft": fft,
    "fft_lines": fft_lines,
    "svd": svd,
    "nnls": nnls,
    "savemat": savemat,
    "loadmat": loadmat,
    "xlrd": xlrd_sheet,
    "lockin": lockin,
    "rect_integrate": rect_integrate,
    "crosscorr": crosscorr,
    "ridge": ridge,
    "pillow_tiff": pillow_tiff,
    "delaunay": delaunay,
    "contour": contour,
}


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "quit":
            break
        try:
            answer = REQUESTS[words[0]](*words[1:])
            print(" ".join("%.17g" % v for v in answer), flush=True)
        except Exception as e:  # the caller reports the failed request
            print("error %s: %s" % (words[0], str(e).replace("\n", " ")), flush=True)


if __name__ == "__main__":
    main()
