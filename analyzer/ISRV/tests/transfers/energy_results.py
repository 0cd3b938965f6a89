#!/usr/bin/env python3
"""The energy-metering results of one analysis, as the PC's results upload reads them last: one list
whose items follow the calculation method of the run (2260) with every firmware gate open, Channel and
Step 0. Every item answers 0 with the values of that run, the same values a single read gives; the
results are finite, and the families the run did not calculate read 0.0."""
import math

import transfer as t

ISO_FAMILY = (1, 4, 5, 6, 7)
GPA_ASTM = (2, 3)
ALWAYS = [2262, 2263, 2264, 2265, 2102, 2313, 2314, 2315, 2318, 2319, 2320, 2321, 2322]
ISO = ([2266, 2267, 2268, 2269, 2271] + list(range(2325, 2330)) + [2330, 2331, 2332] + list(range(2333, 2345)) +
       [2378, 2379, 2380, 2381])
BTU = (list(range(2274, 2281)) + [2374, 2376] + list(range(2281, 2287)) + [2292, 2293, 2294, 2295, 2375, 2377, 2311] +
       list(range(2345, 2374)))


def energy_list(b, method):
    b.clear()
    for n in ALWAYS + (ISO if method in ISO_FAMILY else BTU if method in GPA_ASTM else []):
        b.add(n)
    t.check(b.count <= 64, "energy list of %d items" % b.count)


def upload(s, method):
    """The list of the run's method: every item answers 0, as a single read does, with finite values;
    the other family's results read 0.0."""
    b = s.buffer
    energy_list(b, method)
    items = s.read_list("energy-metering list (method %d)" % method)
    t.check(all(math.isfinite(r.real) for r in items), "values not finite: %r" %
            [(r.number, r.real) for r in items if not math.isfinite(r.real)])
    t.same_as_single_reads(s, "energy-metering list", b.items())
    other = BTU if method in ISO_FAMILY else ISO if method in GPA_ASTM else ISO + BTU
    # The air and water data (2282-2286) stay from the first calculation on, whatever the method.
    not_zero = [(n, s.read(n)[1]) for n in other if not 2282 <= n <= 2286 and s.read(n)[1] != 0.0]
    t.check(not not_zero, "method %d: the other family reads %r" % (method, not_zero[:6]))


def replay():
    s = t.Session()
    s.step("one analysis", lambda: t.analyse_once(s))
    status, _, method = s.read(2260)
    s.step("the run's method", lambda: t.check(status == 0 and 0 <= method <= 7, "2260: %d, %r" % (status, method)))
    s.step("energy-metering list of the run's method", lambda: upload(s, method))
    # The lists of the other methods answer all the same (the PC asks by the method it last stored).
    for other in (0, 1, 2):
        if other != method:
            s.step("energy-metering list of method %d" % other, lambda o=other: (energy_list(s.buffer, o),
                                                                               s.read_list("method %d" % o)))
    s.done()


if __name__ == "__main__":
    t.main(replay)
