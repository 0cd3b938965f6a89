#!/usr/bin/python3
"""Writes fixtures/noise_numpy.txt: a seeded noise trace at 100 Hz and the region and average noise
that an implementation in NumPy, written from the calculation's description, gives for it with a
linear drift added (start 55 s, end 155 s, period 5 s, 50 Hz, chromatogram at 100 Hz).

Lines: "inputs S E P F F0"; "drift OFFSET SLOPE" (raw point k reads noise[k] + OFFSET + SLOPE * k);
"noise N" then N whole numbers, 20 to a line; "regions" then one value per line (10 nV); "average A".
Run once; the output is committed.
"""
import os
import numpy as np

S, E, P, F, F0 = 55, 155, 5, 50, 100
OFFSET, SLOPE = 50000, 3
N = 15500

rng = np.random.default_rng(20261217)
noise = np.rint(rng.normal(0.0, 200.0, N)).astype(np.int64)
trace = noise + OFFSET + SLOPE * np.arange(N, dtype=np.int64)


def averaged(x):
    # Each calculation point: the mean of the chromatogram points from a to b (halves to even).
    a = np.rint(x * F0 / F).astype(np.int64)
    b = np.rint(F0 / F + a - 1).astype(np.int64)
    return np.array([trace[i:j + 1].sum() / (j - i + 1) for i, j in zip(a, b)], dtype=np.float64)


n = int(np.rint((E - S) / P))
m = F * P
x0 = F * S
regions = []
for r in range(n):
    xr = x0 + r * m
    x = np.arange(xr, xr + m, dtype=np.int64)
    y = averaged(x)
    mid = np.rint(xr + m / 2)
    dx = x - mid
    slope = np.sum((y - y.mean()) * dx) / np.sum(dx * dx)
    e = y - slope * x
    regions.append(4.0 * np.sqrt(np.sum((e - e.mean()) ** 2) / (m - 1)))
average = sum(regions) / n

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "noise_numpy.txt")
with open(out, "w") as f:
    f.write("inputs %d %d %d %d %d\n" % (S, E, P, F, F0))
    f.write("drift %d %d\n" % (OFFSET, SLOPE))
    f.write("noise %d\n" % N)
    for i in range(0, N, 20):
        f.write(" ".join(str(v) for v in noise[i:i + 20]) + "\n")
    f.write("regions %d\n" % n)
    for v in regions:
        f.write("%r\n" % float(v))
    f.write("average %r\n" % float(average))
