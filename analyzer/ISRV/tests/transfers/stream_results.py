#!/usr/bin/env python3
"""The results the analyser keeps per stream, as the PC's stream upload reads them after a run: for the
run's stream and for stream 3, the stream list (blocks A-E with every firmware gate open: 86 items plus
one per alarm record, Channel = the stream), then the concentration list of every peak with a component
index (2400 and 2401 by component). Every item answers 0, as a single read does; the run's stream (2 of
a relay selector) holds the run's results, a stream that never ran reads 0.0 throughout."""
import energy_results
import transfer as t

BLOCK_A = [2403, 2418] + list(range(2404, 2418)) + [2481, 2483]
BLOCK_B = [2419, 2420, 2421, 2422, 2482, 2484]
BLOCK_C = list(range(2423, 2478)) + [2478, 2479, 2480]
BLOCK_D = [2491, 2492, 2493, 2494]
RUN_STREAM = 2
# Stream values against the last run's: (stream number, the run's number).
SAME_AS_RUN = [(2418, 2217), (2404, 2262), (2405, 2265), (2406, 2266), (2407, 2267), (2408, 2268), (2409, 2269),
               (2410, 2271), (2423, 2263), (2427, 2313), (2428, 2315), (2429, 2314), (2430, 2341), (2431, 2342),
               (2432, 2337), (2433, 2338), (2434, 2333), (2435, 2334), (2476, 2325), (2477, 2326), (2491, 2378),
               (2492, 2379), (2493, 2380), (2494, 2381)]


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
    # Copies: the buffer is reused for the concentration list.
    items = [(r.number, r.real, r.integer) for r in s.read_list("stream %d list" % stream)]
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


def same_as_the_run(s, items, indexes):
    """The run's stream keeps what the run gave: its sums and energy values, each component's
    concentrations (2400/2401 against 2232/2233), and a non-zero calorific value."""
    got = {number: real for number, real, _ in items}
    wrong = ["%d %r, run's %d %r" % (n, got[n], m, s.read(m)[1]) for n, m in SAME_AS_RUN if got[n] != s.read(m)[1]]
    for c in indexes:
        if c > 0:
            for n, m in ((2400, 2232), (2401, 2233)):
                if s.read(n, RUN_STREAM, c)[1] != s.read(m, 0, c)[1]:
                    wrong.append("%d component %d %r, run's %r" % (n, c, s.read(n, RUN_STREAM, c)[1], s.read(m, 0, c)[1]))
    t.check(not wrong, "; ".join(wrong[:8]))
    t.check(got[2406] > 0.0 and any(c > 0 for c in indexes), "no calorific value or component in the stream")


def replay():
    s = t.Session()
    if not t.READER:
        s.step("test gas configured", lambda: energy_results.configure_test_gas(s))
        s.step("single runs on stream %d" % RUN_STREAM, lambda: s.write_param("manual stream", 62, RUN_STREAM))
    s.step("one analysis", lambda: t.analyse_once(s))
    status, _, position = s.read(2205)
    s.step("the run's stream position", lambda: t.check(status == 0 and position == RUN_STREAM, "2205: %r" % position))
    status, _, alarms = s.read(2029)
    s.step("alarm records of the settings", lambda: t.check(status == 0 and 0 <= alarms <= 38, "2029: %r" % alarms))
    indexes = []
    s.step("component indexes of the run's peaks", lambda: indexes.extend(components(s)))
    s.step("stream list of the run's stream %d" % position, lambda: same_as_the_run(s, upload(s, position, alarms, indexes),
                                                                                    indexes))
    if position != 3:
        s.step("stream 3 never ran: its list reads 0", lambda: t.check(
            all(real == 0.0 and integer == 0 for _, real, integer in upload(s, 3, alarms, indexes)), "stream 3 has values"))
    s.done()


if __name__ == "__main__":
    t.main(replay)
