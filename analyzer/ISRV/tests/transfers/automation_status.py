#!/usr/bin/env python3
"""The automation status and the real-time clock as the PC moves them: the processing state, the status
list (no stream selector configured) with the loaded solution's name in 21 items of 534, the clock read
as six items, the clock written as one list of six followed by command 13, and a clock list of a date
that does not exist (29 February 2027), which is refused as a whole and leaves the clock alone. The test
that runs this script counts the host actions: the clock is set once, to the one valid list."""
import time

import transfer as t

CLOCK = (517, 516, 515, 520, 519, 518)  # year, month, day, hour, minute, second: the PC's order
# Set by the controller's run (the reader's is refused): the last day of March, so that a field applied on
# its own would pass through 31 February.
VALID = (2031, 3, 31, 10, 20, 30)
NOT_A_DATE = (2027, 2, 29, 13, 14, 15)
BELOW_LOWER_LIMIT = 19
RANGES = ((2000, 2099), (1, 12), (1, 31), (0, 24), (0, 60), (0, 60))


def processing_state(s):
    status, _, integer = s.read(147)
    t.check(status == 0, "147: status %d" % status)
    t.check(integer in (0, 1), "147 reads %d" % integer)
    return integer == 1


def status_list(s):
    """The status list without a stream selector: it starts with 162 and holds none of 58, 134, 140, 57."""
    b = s.buffer
    b.clear()
    for number in (162, 135, 136, 137, 138, 139, 141, 142, 70, 38):
        b.add(number)
    for step in range(21):
        b.add(534, step=step)
    items = s.read_list("automation status list")
    v = {r.number: r for r in items if r.number != 534}
    name = ["\0"] * 20
    for pos, r in enumerate([r for r in items if r.number == 534][:20]):
        if r.integer in (0, 10):
            break
        if 1 <= r.integer <= 255:
            name[pos] = chr(r.integer)
    t.check(v[138].integer == 0, "run mode %d, expected idle" % v[138].integer)
    t.check(v[162].real >= 0, "waiting time %r" % v[162].real)
    return "".join(name).strip()


def upload_clock(s):
    b = s.buffer
    b.clear()
    for number in CLOCK:
        b.add(number)
    items = s.read_list("upload real-time clock")
    got = []
    for r, (low, high) in zip(items, RANGES):
        got.append(r.integer if low <= r.integer <= high else 0)
    return tuple(got)


def clock_now(s):
    got = upload_clock(s)
    t.check(got[0] == time.localtime().tm_year and 0 not in got[1:3], "clock %r" % (got,))


def download_clock(s, values):
    """The six items in one list, then command 13 whatever the list answered; the list's status."""
    b = s.buffer
    b.clear()
    for number, value in zip(CLOCK, values):
        b.add(number, integer=value)
    status = b.write()
    s.expect_command(13)
    return status


# A reader's list is refused item by item; the list answers 7 or 28.
READER_LIST = (t.REFUSED_TO_READER, t.LIST_ITEM_FAILED)


def valid_clock(s):
    status = download_clock(s, VALID)
    want = t.REFUSED_TO_READER if t.READER else 0
    t.check(status in (READER_LIST if t.READER else (0,)) and all(r.status == want for r in s.buffer.items()),
            "clock list: status %d, items %s" % (status, [r.status for r in s.buffer.items()]))


def no_such_date(s):
    status = download_clock(s, NOT_A_DATE)
    want = t.REFUSED_TO_READER if t.READER else BELOW_LOWER_LIMIT
    t.check(status in (READER_LIST if t.READER else (t.LIST_ITEM_FAILED,)),
            "29 February 2027: list status %d" % status)
    t.check(all(r.status == want for r in s.buffer.items()),
            "29 February 2027: items %s" % [r.status for r in s.buffer.items()])
    t.check(upload_clock(s)[:3] != NOT_A_DATE[:3], "the clock reads 29 February 2027")


def replay():
    s = t.Session()
    s.step("processing state", lambda: processing_state(s))
    state = {}
    s.step("automation status", lambda: state.update(name=status_list(s)))
    s.step("the clock reads the analyser's date", lambda: clock_now(s))
    s.step("clock download, then command 13", lambda: valid_clock(s))
    s.step("29 February 2027 refused as a whole, the clock unchanged", lambda: no_such_date(s))
    s.done()


if __name__ == "__main__":
    t.main(replay)
