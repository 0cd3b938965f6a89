#!/usr/bin/env python3
"""A legacy single-letter host (Wren, Finch, Heron) on a pseudo-terminal, written from the command
sets' wire tables: letters followed by a fixed number of raw data bytes, raw answers without framing,
little-endian multi-byte values, the 4606-based three-byte encoding and temperatures as x 3000.

    legacy_host.py DEVICE MODE CHECK SCENARIO [ARGS...]

Scenario "stream FORM POINTS EXPECT BYTES_PER_S" drives the legacy data stream: FORM sync or unsync
(chosen with K or J), run times 10 s and 20 s (b, h), B, then EXPECT messages of 3-byte sign-magnitude
values read at BYTES_PER_S (0: as fast as they come), then silence, then A. The test's feeder stores
point k as channel 1 = 128 k + 32 and channel 2 = -(64 k + 32); with range 1 and divisors 64 they read
2 k and -k.

MODE is wren, finch or heron; CHECK the ten digits of the "Y" check field. The analyser's parameter
fixture (set by the test): channel 1 installed, channel 2 not, no options; state 4 (ready), error 0;
column temperature 80.5, head pressure 100000, auto-zero 1.0, TCD power 1, supply voltage 0.0;
stabilisation time 120. Exit 0 when every answer held, 1 with the first failure."""
import os
import select
import sys
import termios
import time
import tty

FOLLOW = {c: 0 for c in "?ABCDFGHJKLMN"}
FOLLOW.update({"I": 16, "Y": 15})
FOLLOW.update({c: 1 for c in "abcdefghijklmnopqrstuvwxyz^_<>"})
FOLLOW.update({c: 3 for c in "[{(]})"})
FOLLOW.update({c: 2 for c in "=+"})


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)
    print("ok", what)


def le3(v):
    return bytes([v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF])


def three_byte(d):
    a = int(d * 1000) + 620000
    return bytes([a % 4606 % 256, a % 4606 // 256, a // 4606])


def round_half_away(d):
    return int(d + 0.5) if d > 0 else -int(0.5 - d)


def pressure(mode, p):
    if mode == "wren":
        return int(p * 525 / 3448)
    if mode == "heron":
        return int(p * 525 / 3448 / 1000 * 3063.407987680914)
    return int(p)


class Line:
    def __init__(self, device):
        self.fd = os.open(device, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.fd)
        termios.tcflush(self.fd, termios.TCIOFLUSH)

    def send(self, letter, data=b""):
        assert FOLLOW.get(letter, len(data)) == len(data), letter
        os.write(self.fd, letter.encode() + bytes(data))

    def read(self, n, timeout=3.0):
        out = b""
        end = time.monotonic() + timeout
        while len(out) < n and time.monotonic() < end:
            r, _, _ = select.select([self.fd], [], [], 0.05)
            if r:
                out += os.read(self.fd, n - len(out))
        return out

    def silent(self, wait=0.4):
        extra = self.read(1, wait)
        return extra == b""


def y(check_digits, sub, args=b""):
    return bytes(int(c) for c in check_digits) + bytes([sub]) + bytes(args).ljust(4, b"\0")


def scenario_basic(line, mode, check_digits):
    ident = {"wren": b"TOLLBRINKrSSIEZC", "finch": b"TOLLBRINKzSSIEZC"}
    line.send("J")
    j = line.read(16)
    check(len(j) == 16, "J answers 16 bytes")
    if mode in ident:
        check(j == ident[mode], "J names the model")
    frame = le3(round_half_away(80.5 * 3000)) + le3(pressure(mode, 100000.0)) + three_byte(1.0) + bytes([1, 0]) \
        + three_byte(0.0)
    line.send("C")
    check(line.read(14) == frame, "C carries channel 1's frame")
    line.send("H")
    check(line.read(14) == bytes(14), "H for an absent channel is 14 zeros")
    line.send("L")
    lm = line.read(20)
    check(len(lm) == 20 and lm[:3] == frame[:3] and lm[9:] == frame[3:], "L reorders the frame around the heaters")
    os.write(line.fd, b"EX")  # not commands: dropped
    line.send("N")
    check(line.read(1) == b"\x00", "N after dropped letters: ready")
    line.send("a", b"\x50")
    check(line.silent(), "a answers nothing")
    line.send("D")
    size = {"wren": 29, "finch": 54, "heron": 27}[mode]
    d = line.read(size)
    check(len(d) == size and d[0] == 80, "D carries the new column temperature")
    check(line.silent(), "D answers exactly its length")
    line.send("?")
    if mode == "finch":
        check(line.read(2) == b"\x00\x00", "? ready without error")
    else:
        check(line.silent(), "? answers nothing in this mode")
    line.send("Y", y(check_digits, 2))
    check(line.read(4) == (120).to_bytes(4, "little"), "Y 2 reads the stabilisation time")
    wrong = "".join(str((int(c) + 1) % 10) for c in check_digits)
    line.send("Y", y(wrong, 2))
    check(line.silent(), "Y with a wrong check field answers nothing")


def scenario_garbage(line, mode, check_digits):
    # Letters cut short and unknown bytes, then the boundary found again by a run of zeros.
    os.write(line.fd, bytes(range(256)) + b"[\x01" + b"\x00" * 40)
    time.sleep(1.5)
    termios.tcflush(line.fd, termios.TCIFLUSH)
    line.send("N")
    check(line.read(1) == b"\x00", "N answered after garbage")
    line.send("J")
    check(len(line.read(16)) == 16, "J answered after garbage")


def sign_magnitude(b):
    m = (b[0] & 0x7F) << 16 | b[1] << 8 | b[2]
    return -m if b[0] & 0x80 else m


def scenario_stream(line, mode, check_digits, form, points, expect, pace):
    points, expect, pace = int(points), int(expect), int(pace)
    sync = form == "sync"
    if sync:
        line.send("K")
    else:
        line.send("J")
        check(len(line.read(16)) == 16, "J answered")
    line.send("b", bytes([10]))
    line.send("h", bytes([20]))
    line.send("B")
    size = 8 if sync else 6
    start = time.monotonic()
    for k in range(expect):
        if pace:
            # Against the clock: a late wake-up on a loaded machine is caught up, not added to the run.
            delay = start + (k + 1) * size / pace - time.monotonic()
            if delay > 0:
                time.sleep(delay)
        m = line.read(size, 5.0)
        if len(m) != size:
            raise Failure("message %d of %d missing (%d bytes)" % (k, expect, len(m)))
        body = m[1:7] if sync else m
        if sync and (m[0] != 0x16 or m[7] != k % 256):
            raise Failure("message %d: frame %s" % (k, m.hex()))
        c1, c2 = sign_magnitude(body[0:3]), sign_magnitude(body[3:6])
        if c1 != 2 * k or c2 != -k or (k == 0 and body[3] != 0x80):
            raise Failure("message %d out of order or wrong: %s" % (k, m.hex()))
    check(True, "%d messages in order" % expect)
    check(line.silent(0.8), "points beyond the run time are not sent")
    line.send("A")
    check(line.silent(0.5), "A answers nothing")


def main():
    device, mode, check_digits, scenario = sys.argv[1:5]
    line = Line(device)
    try:
        scenarios = {"basic": scenario_basic, "garbage": scenario_garbage, "stream": scenario_stream}
        scenarios[scenario](line, mode, check_digits, *sys.argv[5:])
    except Failure as f:
        print("FAILED", f)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
