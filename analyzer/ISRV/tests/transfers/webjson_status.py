#!/usr/bin/env python3
"""webjson's status section after one finished analysis: its one list of 67 entries (instrument-wide on
channel 0, then ten per channel 1-4 for every channel, installed or not), read on a reader connection as
webjson does. Every item answers 0 and carries the values of that run (see run_values.py)."""
import run_values as rv
import transfer as t

INSTRUMENT = (502, 503, 504, 505, 602, 100, 1, 103, 104, 70, 138, 131, 102, 58, 132, 161, 134, 162, 96, 2202,
              12, 136, 137, 135, 141, 2211, 173)
PER_CHANNEL = (300, 202, 302, 203, 304, 342, 204, 307, 215, 323)


def status_map(s):
    b = s.buffer
    b.clear()
    for number in INSTRUMENT:
        b.add(number)
    for number in PER_CHANNEL:
        for n in range(1, 5):
            b.add(number, channel=n)
    t.check(b.count == 67, "the status map holds %d entries" % b.count)
    rv.expect_after_run("webjson status map", rv.values(s.read_list("webjson status map")))


def replay():
    s = t.Session()
    s.step("webjson status map", lambda: status_map(s))
    s.done()


if __name__ == "__main__":
    t.main(replay)
