#!/usr/bin/python3
"""The baseline standard deviations that examples/tests/scripts/
relaxation_cpmg_baselines.orvik expects, by numpy (the sample standard
deviation, ddof=1) on the same points the script's wave assignments make,
and by mpmath at 50 digits for the three points on a large offset.

    /usr/bin/python3 examples/tests/references/make_cpmg_baselines.py

prints each baseline's name and its standard deviation as %g prints it (the
script compares so), and as %.17g.
"""
import math

import mpmath
import numpy as np

mpmath.mp.dps = 50


def noise(offset, count=200):
    # The script's assignment: offset + 10 * sin(p * p * 0.37 + p * 1.91).
    return np.array([offset + 10 * math.sin(p * p * 0.37 + p * 1.91) for p in range(count)])


def exact_sd(points):
    values = [mpmath.mpf(v) for v in points]
    mean = sum(values) / len(values)
    return mpmath.sqrt(sum((v - mean) ** 2 for v in values) / (len(values) - 1))


cases = [
    ("noise 10 on 0", np.std(noise(0.0), ddof=1)),
    ("noise 10 on 1e9", np.std(noise(1e9), ddof=1)),
    ("1e8 + {1, 2, 3}", exact_sd([1e8 + 1, 1e8 + 2, 1e8 + 3])),
    ("1e160 * {1, 2, 3}", exact_sd([1e160, 2e160, 3e160])),
    ("1e-160 * {1, 2, 3}", exact_sd([1e-160, 2e-160, 3e-160])),
]
for name, sd in cases:
    print("%-20s %g  %.17g" % (name, float(sd), float(sd)))
