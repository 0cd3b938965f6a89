#!/usr/bin/env python3
"""webstatus's status section after one finished analysis: its 67 entries in the order the page binds
them (per row channels 1-4, instrument-wide entries on channel 0), read in one list as the page does.
Every item answers 0 and carries the values of that run (see run_values.py)."""
import run_values as rv
import transfer as t

# (parameter, channels): channels 1-4 for a per-channel row, channel 0 else.
ROWS = ((200, 4), (300, 4), (302, 4), (304, 4), (502, 0), (503, 0), (504, 0), (505, 0), (202, 4), (203, 4),
        (342, 4), (307, 4), (215, 4), (323, 4), (602, 0), (100, 0), (1, 0), (103, 0), (104, 0), (70, 0), (138, 0),
        (131, 0), (102, 0), (58, 0), (132, 0), (161, 0), (134, 0), (162, 0), (96, 0), (201, 4), (826, 4))


def status_map(s):
    b = s.buffer
    b.clear()
    for number, channels in ROWS:
        for n in (range(1, 5) if channels else (0,)):
            b.add(number, channel=n)
    t.check(b.count == 67, "the status map holds %d entries" % b.count)
    rv.expect_after_run("webstatus status map", rv.values(s.read_list("webstatus status map")))


def replay():
    s = t.Session()
    s.step("webstatus status map", lambda: status_map(s))
    s.done()


if __name__ == "__main__":
    t.main(replay)
