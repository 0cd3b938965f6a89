#!/usr/bin/env python3
"""The results the analyser keeps per stream, as the PC's stream upload reads them after a run: for the
run's stream and for stream 3, the stream list (blocks A-E with every firmware gate open: 86 items plus
one per alarm record, Channel = the stream), then the concentration list of every peak with a component
index (2400 and 2401 by component). Every item answers 0, as a single read does; a stream that never
ran reads 0.0 throughout."""
import energy_results
import transfer as t

BLOCK_A = [2403, 2418] + list(range(2404, 2418)) + [2481, 2483]
BLOCK_B = [2419, 2420, 2421, 2422, 2482, 2484]
BLOCK_C = list(range(2423, 2478)) + [2478, 2479, 2480]
BLOCK_D = [2491, 2492, 2493, 2494]


def stream_list(b, stream, alarms):
    b.clear()
    for r in b.records:
        r.channel = stream
    for n in BLOCK_A + BLOCK_B + BLOCK_C + BLOCK_D:
        b.add(n)
    for k in range(1, alarms + 1):
        b.add(2402, step=k)
    t.check(b.count == 86 + alarms, "stream list of %d items" % b.count)


def components(s):
    """The component index of every peak of the last run, as the results upload left it."""
    status, _, peaks = s.read(2216)
    t.check(status == 0, "total peaks: %d" % status)
    return [s.read(2247, step=p)[2] for p in range(1, peaks + 1)]


def upload(s, stream, alarms, indexes):
    b = s.buffer
    stream_list(b, stream, alarms)
    items = s.read_list("stream %d list" % stream)
    t.same_as_single_reads(s, "stream %d list" % stream, b.items())
    b.clear(step=False)
    for r in b.records:
        r.channel = stream
    for c in indexes:
        if c > 0:
            b.add(2400, step=c)
            b.add(2401, step=c)
    if b.count:
        s.read_list("stream %d concentrations" % stream)
        t.same_as_single_reads(s, "stream %d concentrations" % stream, b.items())
    return items


def replay():
    s = t.Session()
    if not t.READER:
        s.step("test gas configured", lambda: energy_results.configure_test_gas(s))
    s.step("one analysis", lambda: t.analyse_once(s))
    status, _, position = s.read(2205)
    s.step("the run's stream position", lambda: t.check(status == 0 and 0 <= position <= 255, "2205: %r" % position))
    status, _, alarms = s.read(2029)
    s.step("alarm records of the settings", lambda: t.check(status == 0 and 0 <= alarms <= 38, "2029: %r" % alarms))
    indexes = []
    s.step("component indexes of the run's peaks", lambda: indexes.extend(components(s)))
    s.step("stream list of the run's stream %d" % position, lambda: upload(s, position, alarms, indexes))
    if position != 3:
        s.step("stream 3 never ran: its list reads 0", lambda: t.check(
            all(r.real == 0.0 and r.integer == 0 for r in upload(s, 3, alarms, indexes)), "stream 3 has values"))
    s.done()


if __name__ == "__main__":
    t.main(replay)
