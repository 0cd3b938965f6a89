#!/usr/bin/env python3
"""The application's results and status after one analysis, as the PC uploads them at the end of a run:
the data-available test, the sample list (58 items with every gate open), the input and alarm list sized
by the sample list's counts, the peak-index list, one list per peak, then the energy-metering list
(energy_results.py replays that one by itself), and the status upload (counter, digital inputs). Every
item answers 0 with the values of that run, the same values a single read gives. The controller's replay
starts the run; the reader's reads what it left."""
import time

import energy_results
import transfer as t

NEWEST_GATE = 4.03 + 31200 / 1e7  # ISO 2016's gate: 4.03 build 31200


def sample_list(b):
    b.clear()
    for n in (2223, 2224, 2225, 2226, 2227, 2228, 2203, 2204, 2290, 2291, 2205, 2206, 2202):
        b.add(n)
    for ch in range(1, 7):
        b.add(2210, channel=ch)
    for n in (2211, 2028, 2029, 2213, 2039, 2040, 2009, 2010, 2000, 2216, 2217, 2218, 2219, 2220, 2221, 2222, 2229):
        b.add(n)
    for g in range(1, 11):
        b.add(2235, step=g)
        b.add(2236, step=g)
    b.add(2260)
    b.add(1338)
    t.check(b.count == 58, "sample list of %d items" % b.count)


def values(records):
    return {(r.number, r.channel, r.step): r for r in records}


def check_sample(s, got, counter):
    """The run's identity as the PC decodes it: this analysis's counter, today's injection date, an
    analysis run, the counts within the PC's ranges."""
    v = lambda n, ch=0, st=0: got[(n, ch, st)].integer  # noqa: E731
    t.check(v(2202) == counter, "counter %d, the run's %d" % (v(2202), counter))
    now = time.localtime()
    t.check((v(2223), v(2224), v(2225)) == (now.tm_year, now.tm_mon, now.tm_mday),
            "injection date %d-%d-%d" % (v(2223), v(2224), v(2225)))
    t.check(0 <= v(2226) <= 23 and 0 <= v(2227) <= 59 and 0 <= v(2228) <= 59,
            "injection time %d:%d:%d" % (v(2226), v(2227), v(2228)))
    t.check(v(2203) == 0, "sample type %d, not an analysis" % v(2203))
    t.check(0 <= v(2216) <= 100, "total peaks %d" % v(2216))
    t.check(0 <= v(2260) <= 7, "energy method %d" % v(2260))


def input_list(b, got):
    v = lambda n: got[(n, 0, 0)].integer  # noqa: E731
    inputs = v(2000)
    alarms = v(2029) if v(2028) == 1 else 0
    checks = v(2040) if v(2039) == 1 else 0
    outputs = v(2010) if v(2009) == 1 else 0
    b.clear()
    for ch in range(1, inputs + 1):
        b.add(2207, channel=ch)
    for st in range(1, alarms + 1):
        b.add(2212, step=st)
    for st in range(1, checks + 1):
        b.add(2214, step=st)
    for ch in range(1, outputs + 1):
        b.add(2215, channel=ch)


def peak_list(b, p, c):
    b.clear()
    b.add(2247, step=p)
    for n in (2242, 2243, 2244, 2245, 2246):
        b.add(n, step=p)
    b.add(2310, step=c)
    b.add(2312, step=c)
    if c > 0:
        for position in range(1, 21):
            b.add(2021, channel=position, step=c)
    for n in (2253, 2254, 2257, 2241, 2249, 2250, 2251, 2252, 2248, 2288):
        b.add(n, channel=0, step=p)


def upload_results(s, counter):
    b = s.buffer
    sample_list(b)
    got = values(s.read_list("sample list"))
    t.same_as_single_reads(s, "sample list", b.items())
    check_sample(s, got, counter)
    status, _, disabled = s.read(2304)
    t.check(status == 0 and disabled == 0, "the application is disabled (%d, %r)" % (status, disabled))
    input_list(b, got)
    if b.count:
        s.read_list("input and alarm list")
        t.same_as_single_reads(s, "input and alarm list", b.items())
    peaks = got[(2216, 0, 0)].integer
    indexes = []
    if peaks > 0:
        b.clear()
        for p in range(1, peaks + 1):
            b.add(2247, step=p)
        indexes = [r.integer if 0 <= r.integer <= 100 else 0 for r in s.read_list("peak-index list")]
    t.check(peaks == len(energy_results.TEST_GAS), "%d peaks of the test gas's %d" % (peaks, len(energy_results.TEST_GAS)))
    for p, c in enumerate(indexes, 1):
        peak_list(b, p, c)
        items = s.read_list("peak %d" % p)
        t.same_as_single_reads(s, "peak %d" % p, b.items())
        t.check(items[0].integer == c, "peak %d: component index %d, then %d" % (p, c, items[0].integer))
        # The test gas's component c: its name and its normalised concentration (the test gas sums to 100).
        code, percent = energy_results.TEST_GAS[c - 1]
        name = "".join(chr(r.integer) for r in items if r.number == 2021 and r.integer)
        norm = next(r.real for r in items if r.number == 2246)
        t.check(name == code and abs(norm - percent) <= 1e-9, "peak %d: %r %r, component %d is %s %r" %
                (p, name, norm, c, code, percent))
    return got[(2260, 0, 0)].integer


def upload_status(s, counter):
    b = s.buffer
    b.clear()
    b.add(2202)
    b.add(2000)
    first = s.read_list("status: counter and digital inputs")
    t.check(first[0].integer == counter, "status counter %d, the run's %d" % (first[0].integer, counter))
    count = first[1].integer if 0 <= first[1].integer <= 32676 else 0
    if count:
        b.clear()
        for n in range(1, count + 1):
            b.add(2207, channel=n)
        s.read_list("status: digital input states")
        t.check(all(r.integer in (0, 1) for r in b.items()), "digital input states %r" % [r.integer for r in b.items()])


def replay():
    s = t.Session()
    s.step("500 passes every firmware gate", lambda: t.check(s.read(500)[1] >= NEWEST_GATE - 1e-9,
                                                              "500 reads %r" % (s.read(500)[1],)))
    counter = []
    if not t.READER:
        s.step("test gas configured", lambda: energy_results.configure_test_gas(s))
    s.step("one analysis", lambda: counter.append(t.analyse_once(s)))
    # The PC reads the integrator's switch first and takes new results only while it is on.
    s.step("data-available test: the integrator is on", lambda: t.check(s.read(1100)[0] == 0 and s.read(1100)[2] == 1,
                                                                      "1100 answers %r" % (s.read(1100),)))
    method = []
    s.step("results upload", lambda: method.append(upload_results(s, counter[0])))
    s.step("energy-metering list", lambda: energy_results.upload(s, method[0]))
    s.step("status upload", lambda: upload_status(s, counter[0]))
    s.done()


if __name__ == "__main__":
    t.main(replay)
