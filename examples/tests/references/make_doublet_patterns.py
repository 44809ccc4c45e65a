#!/usr/bin/python3
"""The closed-form powder patterns that examples/tests/scripts/
quenlo_nomue_downward_axis.orvik expects, by mpmath at 30 digits: every
line of the spectrum (point k at x0 + k dx, value y_k) spreads over the
output axis as its powder doublet, the fraction of orientations at or below
the frequency g being sqrt(2/3) sqrt(v + 1/2) with v = g/f clamped into
-1/2 ... 1, and each output point receives the fraction between its two
edges (a line at 0 Hz falls whole on the point nearest 0 Hz).

    /usr/bin/python3 examples/tests/references/make_doublet_patterns.py

prints the pattern on the output axis running upward and on the same points
running downward, as %g prints them (the script compares so).
"""
import mpmath

mpmath.mp.dps = 30


def fraction(g, f):
    v = min(max(g / f, mpmath.mpf(-0.5)), mpmath.mpf(1))
    return mpmath.sqrt(mpmath.mpf(2) / 3) * mpmath.sqrt(v + mpmath.mpf(0.5))


def pattern(values, x0_in, dx_in, n_out, x0_out, dx_out):
    out = [mpmath.mpf(0)] * n_out
    for k, y in enumerate(values):
        f = mpmath.mpf(x0_in) + k * mpmath.mpf(dx_in)
        if f == 0:
            j = int(mpmath.nint(-mpmath.mpf(x0_out) / dx_out))
            if 0 <= j < n_out:
                out[j] += y
            continue
        for j in range(n_out):
            a = mpmath.mpf(x0_out) + (j - mpmath.mpf(0.5)) * dx_out
            b = mpmath.mpf(x0_out) + (j + mpmath.mpf(0.5)) * dx_out
            out[j] += y * abs(fraction(b, f) - fraction(a, f))
    return out


# The script's line: exp(-((p - 11)^2) / 2) on -800 Hz + 100 Hz steps.
line = [mpmath.exp(-mpmath.mpf((p - 11) ** 2) / 2) for p in range(16)]
up = pattern(line, -800, 100, 12, -900, 150)
down = pattern(line, -800, 100, 12, 750, -150)
print("up  ", " ".join("%g" % float(v) for v in up))
print("down", " ".join("%g" % float(v) for v in down))
