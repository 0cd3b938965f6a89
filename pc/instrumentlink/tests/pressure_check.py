#!/usr/bin/env python3
"""Checks pressure conversions written as lines 'direction unit value result': 'ui' converts a value
in the user's unit to Pa, 'met' converts Pa to the user's unit. Unit 0 kPa (x1000), unit 1 psi
(14.5038 psi per 100 000 Pa), any other unit unchanged; results rounded half to even (round()).
Prints the number of lines checked, or the first mismatch and exits 1."""
import sys

PSI = 14.5038


def ui(unit, v):
    if unit == 0:
        v = v * 1000
    elif unit == 1:
        v = v * 100000 / PSI
    return round(v)


def met(unit, pa):
    v = float(pa)
    if unit == 0:
        v = v / 1000
    elif unit == 1:
        v = PSI * v / 100000
    return round(v)


count = 0
for line in open(sys.argv[1]):
    direction, unit, value, result = line.split()
    unit, value, result = int(unit), float(value), int(result)
    want = ui(unit, value) if direction == 'ui' else met(unit, int(value))
    if want != result:
        print('mismatch:', line.strip(), 'expected', want)
        sys.exit(1)
    count += 1
print('checked', count)
