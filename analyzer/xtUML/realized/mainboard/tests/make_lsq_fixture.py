#!/usr/bin/python3
"""Writes fixtures/lsq_numpy.txt: least-squares references computed by numpy for the calibration fit.

Each line: degree origin n a b c d x1 y1 ... xn yn (a intercept .. d cubic). Degree 0-2 is the
requested one; the reference lowers it the way the fitter does when there are too few distinct
responses. Origin 0 fits without a constant column, 1 adds (0, 0) as a point, 2 is numpy.polyfit.
Run once; the output is committed.
"""
import os
import numpy as np


def lstsq(A, b):
    # Columns scaled to unit norm first (as numpy.polyfit does): x**3 of real areas is ~1e21, and
    # lstsq's cut-off of small singular values would otherwise drop the lower terms.
    scale = np.sqrt((A * A).sum(axis=0))
    return np.linalg.lstsq(A / scale, b, rcond=None)[0] / scale


rng = np.random.default_rng(20261214)
lines = []
for degree in range(3):
    for origin in range(3):
        for n in range(2, 9):
            for _ in range(2):
                x = np.sort(10 ** rng.uniform(3, 7, n))
                rf = 10 ** rng.uniform(-7, -5)
                y = rf * x * (1 + 2e-8 * x * rng.uniform(-1, 1)) * (1 + rng.normal(0, 0.01, n))
                levels = n + (1 if origin in (0, 1) else 0)
                eff = degree
                if degree == 1 and levels == 2:
                    eff = 0
                if degree == 2 and levels == 2:
                    eff = 0
                if degree == 2 and levels == 3:
                    eff = 1
                coef = [0.0] * 4
                if origin == 0:
                    A = np.column_stack([x ** (k + 1) for k in range(eff + 1)])
                    sol = lstsq(A, y)
                    for k, v in enumerate(sol):
                        coef[k + 1] = v
                elif origin == 1:
                    xs = np.append(x, 0.0)
                    ys = np.append(y, 0.0)
                    A = np.column_stack([xs ** k for k in range(eff + 2)])
                    sol = lstsq(A, ys)
                    for k, v in enumerate(sol):
                        coef[k] = v
                else:
                    sol = np.polyfit(x, y, eff + 1)[::-1]
                    for k, v in enumerate(sol):
                        coef[k] = v
                fields = [str(degree), str(origin), str(n)] + ['%.17g' % v for v in coef]
                for xi, yi in zip(x, y):
                    fields += ['%.17g' % xi, '%.17g' % yi]
                lines.append(' '.join(fields))

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fixtures', 'lsq_numpy.txt')
with open(out, 'w') as f:
    f.write('\n'.join(lines) + '\n')
