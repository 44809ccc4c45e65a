#!/usr/bin/python3
"""The chi-square values that examples/tests/scripts/
relaxation_prob2chi2_small_values.orvik expects: for each number of degrees
of freedom nu and lower-tail probability p, the x with P(nu/2, x/2) = p
(the regularized lower incomplete gamma function), by mpmath at 60 digits,
then rounded to the nearest double (subnormal ones included).

    /usr/bin/python3 examples/tests/references/make_chi_square_small.py

prints one line per case: nu, p and x as %.17g.
"""
import mpmath

mpmath.mp.dps = 60

CASES = [
    (2, "1e-300"),
    (2, "2e-308"),
    (2, "1e-310"),
    (2, "1e-315"),
    (2, "1e-320"),
    (1, "1e-155"),
    (1, "1e-160"),
    (3, "1e-200"),
    (4, "1e-160"),
    (10, "1e-300"),
]


def chi_square(nu, p):
    a = mpmath.mpf(nu) / 2
    p = mpmath.mpf(p)
    # Small x: P(a, x/2) is close to (x/2)^a / Gamma(a + 1); start there and
    # let the root finder settle it on the logarithms of x and of P.
    start = mpmath.log(2 * (p * mpmath.gamma(a + 1)) ** (1 / a))
    f = lambda u: mpmath.log(mpmath.gammainc(a, 0, mpmath.exp(u) / 2, regularized=True)) - mpmath.log(p)
    return mpmath.exp(mpmath.findroot(f, start))


for nu, p in CASES:
    print("%d %s %.17g" % (nu, p, float(chi_square(nu, p))))
