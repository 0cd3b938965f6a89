#!/usr/bin/env python3
"""The owners' routes through AnalyzerCore's 6120 server: each row writes, reads or commands and checks
the status and, where the owner gives it back, what the number answers afterwards. The clock lists are
set through the host-actions seam, which only logs in this build: the caller counts the log lines.

    owner_routes.py PORT ISRV_CLIENT_DIR"""
import struct
import sys
import time

sys.path.insert(0, sys.argv[2])
import isrv_client as ic  # noqa: E402

ic.PORT = int(sys.argv[1])


def connect():
    for _ in range(100):  # the program may still be starting
        try:
            return ic.Client()
        except OSError:
            time.sleep(0.1)
    raise ic.Failure("no connection")


c = None


def read(number, channel=0, step=0):
    status, real, integer = c.read_param(number, 0, channel, step)
    return status, real, integer


def write(number, value, channel=0, step=0, real=False):
    body = struct.pack(">IIIII", c.handle, 0, channel, step, number)
    body += struct.pack(">d", float(value) if real else 0.0) + struct.pack(">i", 0 if real else int(value))
    return c.call(205, body)[1]


def command(number, channel=0):
    return c.call(300, struct.pack(">III", c.handle, channel, number))[1]


def write_list(items):
    """items: (number, intvalue); the list's status and each item's."""
    body = struct.pack(">II", c.handle, len(items))
    for number, value in items:
        body += struct.pack(">IIII", 0, 0, 0, number) + struct.pack(">d", 0.0) + struct.pack(">i", value)
    service, status, reply, _ = c.call(500, body)
    return status, [struct.unpack(">I", reply[8 + 4 * i:12 + 4 * i])[0] for i in range(len(items))]


def clock_list(year, month, day, hour, minute, second):
    return write_list([(517, year), (516, month), (515, day), (520, hour), (519, minute), (518, second)])


def expect_read(number, want, channel=0, step=0):
    status, real, integer = read(number, channel, step)
    ic.check(status == 0, "read %d: status %d" % (number, status))
    got = real if isinstance(want, float) else integer
    ic.check(got == want, "read %d (%d,%d): %r, expected %r" % (number, channel, step, got, want))


def main():
    global c
    c = connect()
    ic.check(c.login(0) == 0, "controller login")
    # (what, action, expected status, then-check)
    rows = [
        ("software version from the build", lambda: read(500)[0], 0,
         lambda: ic.check(read(500)[1] > 4.0, "500 %r" % (read(500)[1],))),
        ("times through below run control's range", lambda: write(15, 0), 19, None),
        ("valve position above 64 refused by the limits", lambda: write(22, 65, step=1), 18, None),
        # This root configures no stream selector: run control keeps no sequence table, so it refuses
        # to clear or extend one; stopping automation that does not run is accepted.
        ("clear the sequence without a stream selector", lambda: command(22), 1, None),
        ("append without a sequence table", lambda: command(19), 1, None),
        ("stop automation while idle", lambda: command(17), 0, None),
        ("recalculation replicates kept", lambda: write(73, 3), 0, lambda: expect_read(73, 3)),
        ("clear calibration levels", lambda: command(26), 0, None),
        ("recalculate calibration curves", lambda: command(27), 0, None),
        ("store files on flash", lambda: write(94, 1), 0, lambda: expect_read(94, 1)),
        ("preset timed relays", lambda: command(31), 0, None),
        ("preset alarm relays", lambda: command(32), 0, None),
        ("preset analog outputs", lambda: command(33), 0, None),
        ("preset latched inputs", lambda: command(34), 0, None),
        ("reset all alarms", lambda: command(35), 0, None),
    ]
    # Numbers their owners register themselves answer.
    for number, channel in ((161, 0), (222, 0), (510, 0), (511, 0), (512, 0), (513, 0), (1450, 1), (1459, 1),
                            (2297, 0), (12013, 0), (12014, 0)):
        rows.append(("owner-registered %d" % number, lambda n=number, ch=channel: read(n, ch)[0], 0, None))
    # The serial link's retransmission count and the USB-serial adapter list (none in this root).
    rows.append(("link retransmissions", lambda: read(56)[0], 0, None))
    rows.append(("adapters present", lambda: read(13000)[0], 0, lambda: expect_read(13000, 0)))
    rows.append(("adapter slots", lambda: read(13001)[0], 0, lambda: expect_read(13001, 3)))
    rows.append(("adapter identifier ends at once", lambda: read(13002, 2, 0)[0], 0, lambda: expect_read(13002, 0, 2, 0)))
    rows.append(("adapter inactive", lambda: read(13003, 1)[0], 0, lambda: expect_read(13003, 0, 1)))
    # The clock's six fields in the PC's order, applied together; a date that does not exist refuses them.
    rows.append(("clock list of 29 February 2028", lambda: clock_list(2028, 2, 29, 13, 14, 15),
                 (0, [0] * 6), None))
    rows.append(("clock list of 29 February 2027", lambda: clock_list(2027, 2, 29, 13, 14, 15),
                 (28, [19] * 6), None))
    for what, action, want, after in rows:
        got = action()
        ic.check(got == want, "%s: status %r, expected %r" % (what, got, want))
        if after is not None:
            after()
        print("ok %s" % what)


if __name__ == "__main__":
    try:
        main()
    except (ic.Failure, EOFError, OSError) as e:
        print("FAIL: %s" % e, file=sys.stderr)
        sys.exit(1)
