#!/usr/bin/env python3
"""The PC's instrument commands and the parameter writes of its events: external relays (9-12), the
presets and alarm reset (31-35), column reconditioning (95 per channel and 96 in one list, then 29; seen
in the instrument state, the minutes left and the channels chosen, as the PC's status poll shows them), the
evaluation settings (222 per channel, 1 to 4), peak simulation (219), the detector and pressure
calibrations and stopping the stabilisation per used channel (7, 6, 14), digital inputs read after a new
read cycle (30, then 53 and 55), and clearing the error log (36)."""
import time

import transfer as t

USED = [1]  # the PC's used channel: directly driven on the simulators
CLEANING = 10  # instrument state: column reconditioning


def reconditioning(s, mask, hours):
    """Only while the instrument state is above 1, as the PC does."""
    status, _, state = s.read(102)
    t.check(status == 0, "instrument state: %d" % status)
    t.check(state > 1, "instrument state %d: the PC sends no reconditioning" % state)
    b = s.buffer
    b.clear()
    for n in range(1, 5):
        b.add(95, channel=n, integer=1 if mask & (1 << (n - 1)) else 0)
    b.add(96, channel=0, integer=hours * 60)
    left = minutes_left(s)
    s.write_list("start column reconditioning")
    if t.READER:
        t.check(minutes_left(s) == left, "a reader's list changed the minutes left to %d" % minutes_left(s))
        return
    # Reconditioning counts its first minute as it starts; the status poll shows the state and the minutes.
    state = wait_for_state(s, CLEANING)
    t.check(state == CLEANING, "instrument state %d after the reconditioning list" % state)
    left = minutes_left(s)
    t.check(hours * 60 - 1 <= left <= hours * 60, "%d minutes left of %d" % (left, hours * 60))
    chosen = [s.read(95, channel=n)[2] for n in range(1, 5)]
    t.check(chosen == [1 if mask & (1 << (n - 1)) else 0 for n in range(1, 5)], "channels to recondition %r" % chosen)


def stop_reconditioning(s):
    status, _, state = s.read(102)
    t.check(status == 0 and state > 1, "instrument state %r: the PC sends no stop" % state)
    left = minutes_left(s)
    s.expect_command(29)
    t.check(minutes_left(s) == (left if t.READER else 0), "%d minutes left after the stop" % minutes_left(s))


def minutes_left(s):
    status, _, minutes = s.read(96)
    t.check(status == 0, "minutes left: status %d" % status)
    return minutes


def wait_for_state(s, want, seconds=5.0):
    """The instrument's state once it reads `want`, or the last one read after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        status, _, state = s.read(102)
        t.check(status == 0, "instrument state: status %d" % status)
        if state == want or time.monotonic() > deadline:
            return state
        time.sleep(0.1)


def evaluation(s, packed):
    for n in range(1, 5):
        s.write_param("evaluation setting of channel %d" % n, 222, (packed >> (8 * (4 - n))) & 0xFF, channel=n)


def digital_inputs(s, first, count, number):
    s.expect_command(30)
    b = s.buffer
    b.clear()
    for io in range(first, first + count):
        b.add(number, channel=io)
    s.read_list("digital inputs (%d)" % number)


def replay():
    s = t.Session()
    for on in (1, 0):
        s.step("relays %s" % ("closed" if on else "open"),
               lambda on=on: (s.expect_command(9 if on else 10), s.expect_command(11 if on else 12)))
    for number, what in ((31, "preset timed relays"), (32, "preset alarm relays"), (33, "preset analog outputs"),
                         (34, "preset latched digital inputs"), (35, "reset all alarms")):
        s.step(what, lambda number=number: s.expect_command(number))
    s.step("column reconditioning of channel 1 for 2 hours", lambda: reconditioning(s, 0b0001, 2))
    s.step("stop the reconditioning", lambda: stop_reconditioning(s))
    # The PC's longest: 255 hours, 15300 minutes.
    s.step("column reconditioning of channel 1 for 255 hours", lambda: reconditioning(s, 0b0001, 255))
    s.step("stop the long reconditioning", lambda: stop_reconditioning(s))
    s.step("evaluation settings: column pressure on channel 1", lambda: evaluation(s, 0x01000000))
    s.step("evaluation settings back to the detector", lambda: evaluation(s, 0))
    for on in (1, 0):
        s.step("peak simulation %d" % on, lambda on=on: [s.write_param("219", 219, on, channel=n) for n in USED])
    for number, what in ((7, "calibrate the detector"), (6, "calibrate the pressure sensor"),
                         (14, "stop the stabilisation")):
        s.step(what, lambda number=number: [s.expect_command(number, channel=n) for n in USED])
    s.step("digital inputs", lambda: digital_inputs(s, 1, 4, 53))
    s.step("negated digital inputs", lambda: digital_inputs(s, 1, 4, 55))
    s.step("clear the error log", lambda: s.expect_command(36))
    s.done()


if __name__ == "__main__":
    t.main(replay)
