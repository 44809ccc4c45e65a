#!/usr/bin/python3
"""Times scipy's nnls and LAPACK's SVD on the T2 kernel solver_benchmark.cpp
builds: m echo times 2/m ... 2 s, n T2 values 1e-3 ... 10 s evenly in
logarithm, data from two peaks plus the benchmark's LCG noise.

Usage: scipy_reference.py M N. Prints lines "name seconds value...".
"""

import sys
import time

import numpy as np
import scipy
import scipy.linalg
import scipy.optimize


def lcg_noise(count, seed):
    out = np.empty(count)
    state = seed
    for i in range(count):
        state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        out[i] = (state >> 11) / float(1 << 53) - 0.5
    return out


def best_of(rounds, fn):
    best = float("inf")
    result = None
    for _ in range(rounds):
        start = time.perf_counter()
        result = fn()
        best = min(best, time.perf_counter() - start)
    return best, result


def main():
    m, n = int(sys.argv[1]), int(sys.argv[2])
    tau = np.arange(1, m + 1) * (2.0 / m)
    t2 = 10.0 ** (-3.0 + 4.0 * np.arange(n) / (n - 1))
    a = np.exp(-tau[:, None] / t2[None, :])
    lt2 = np.log10(t2)
    truth = np.exp(-((lt2 + 1.5) / 0.15) ** 2) + 0.5 * np.exp(-((lt2 - 0.0) / 0.2) ** 2)
    b = a @ truth + 1e-3 * lcg_noise(m, 2024)

    rounds = 3 if m * n <= 200000 else 1
    seconds, (x, rnorm) = best_of(rounds, lambda: scipy.optimize.nnls(a, b))
    print("scipy_nnls %.6g %.17g %d" % (seconds, rnorm, int(np.count_nonzero(x))))
    seconds, s = best_of(rounds, lambda: np.linalg.svd(a, full_matrices=False)[1])
    print("numpy_svd_gesdd %.6g %.17g %.17g" % (seconds, s[0], s[-1]))
    seconds, s = best_of(rounds, lambda: scipy.linalg.svd(a, full_matrices=False,
                                                           lapack_driver="gesvd")[1])
    print("scipy_svd_gesvd %.6g %.17g %.17g" % (seconds, s[0], s[-1]))
    try:
        blas = ",".join(np.__config__.blas_opt_info.get("libraries", ["?"]))
    except AttributeError:
        blas = "?"
    print("versions numpy %s, scipy %s, BLAS library %s" % (np.__version__, scipy.__version__, blas))


if __name__ == "__main__":
    main()
