#!/usr/bin/env python3
"""A serial-link peer written from the link protocol's wire bytes (type bytes 0xC0-0xC7, escaping by
0xC6 and the inverse, data frame = STX, sequence, body, ETX, 16-bit sum low byte first), carrying
parameter-and-command requests to the analyser over a pseudo-terminal.

    hser_peer.py DEVICE SCENARIO [COUNT]

Prints what it checks; exit 0 when everything held, 1 with the first failure."""
import os
import select
import struct
import sys
import termios
import time
import tty

import isrv_client
from isrv_client import Failure, check, frame, request, login_body, CREDENTIAL

ACK, PING, STX, NAK_SUM, NAK_FMT, ESC, ETX = 0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7


def esc(data):
    out = bytearray()
    for b in data:
        if 0xC0 <= b <= 0xC7:
            out += bytes([ESC, b ^ 0xFF])
        else:
            out.append(b)
    return bytes(out)


def data_frame(seq, body):
    s = sum(body) & 0xFFFF
    return bytes([STX]) + esc([seq]) + esc(body) + bytes([ETX]) + esc([s & 0xFF, s >> 8])


class Link:
    """The peer's end of the line; looks like a socket to isrv_client.Client (sendall, recv)."""

    def __init__(self, path, answer_wait=2.0):
        self.fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.fd)
        self.inbuf = bytearray()
        self.stream = bytearray()  # bodies of received data frames, in order
        self.seq = 0
        self.answer_wait = answer_wait
        self.answers = []
        self.last_rx = None
        self.fault = None  # applied to the next frame sent or received
        self.frames_received = 0

    # -- bytes -------------------------------------------------------------------------------
    def write(self, data):
        while data:
            n = os.write(self.fd, data)
            data = data[n:]

    def byte(self, deadline):
        while not self.inbuf:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            r, _, _ = select.select([self.fd], [], [], left)
            if r:
                self.inbuf += os.read(self.fd, 4096)
        b = self.inbuf[0]
        del self.inbuf[0]
        return b

    def value(self, deadline):
        b = self.byte(deadline)
        if b == ESC:
            b = self.byte(deadline)
            return None if b is None else b ^ 0xFF
        return b

    # -- units from the analyser -------------------------------------------------------------
    def pump(self, wait):
        """Handles one unit from the line; False when none came in time."""
        deadline = time.monotonic() + wait
        t = self.byte(deadline)
        if t is None:
            return False
        if t not in (ACK, PING, STX, NAK_SUM, NAK_FMT):
            return True
        seq = self.value(deadline)
        if seq is None:
            return True
        if t == PING:
            self.write(bytes([ACK]) + esc([seq]))
            self.last_rx = None
        elif t != STX:
            self.answers.append((t, seq))
        else:
            body = bytearray()
            while True:
                b = self.byte(deadline + 1)
                if b is None:
                    return True
                if b == ETX:
                    break
                if b == ESC:
                    nb = self.byte(deadline + 1)
                    if nb is None:
                        return True
                    b = nb ^ 0xFF
                body.append(b)
            lo, hi = self.value(deadline + 1), self.value(deadline + 1)
            if lo is None or hi is None:
                return True
            if (lo | hi << 8) != sum(body) & 0xFFFF:
                self.write(bytes([NAK_SUM]) + esc([seq]))
                return True
            if self.fault == "dropack":
                self.fault = None
                return True  # the analyser must send it again
            self.write(bytes([ACK]) + esc([seq]))
            key = (seq, sum(body) & 0xFFFF)
            if key != self.last_rx:
                self.stream += body
                self.frames_received += 1
            self.last_rx = key
        return True

    # -- socket face -------------------------------------------------------------------------
    def sendall(self, body):
        self.seq = (self.seq + 1) & 0xFF
        wire = data_frame(self.seq, body)
        fault, self.fault = self.fault, None
        for attempt in range(6):
            if fault == "flip" and attempt == 0:
                bad = bytearray(wire)
                i = len(bad) // 2
                while 0xC0 <= bad[i] <= 0xC7 or bad[i - 1] == ESC:
                    i += 1
                v = bad[i] ^ 0x01
                if 0xC0 <= v <= 0xC7:
                    v ^= 0x20
                bad[i] = v
                self.write(bytes(bad))
            elif fault == "split" and attempt == 0:
                third = max(1, len(wire) // 3)
                for i in range(0, len(wire), third):
                    self.write(wire[i:i + third])
                    time.sleep(0.03)
            elif fault == "twice" and attempt == 0:
                self.write(wire + wire)
            elif fault == "delay" and attempt == 0:
                self.write(wire)
                time.sleep(0.1)
            else:
                self.write(wire)
            deadline = time.monotonic() + self.answer_wait
            acked = False
            while time.monotonic() < deadline and not acked:
                self.pump(0.05)
                while self.answers:
                    t, s = self.answers.pop(0)
                    if s == self.seq and t == ACK:
                        acked = True
                    elif s == self.seq:
                        break  # refused: send again
                else:
                    continue
                if not acked:
                    break
            if acked:
                # A frame sent twice is answered twice: take the second answer off the line too.
                if fault == "twice":
                    end = time.monotonic() + 0.5
                    while time.monotonic() < end and not any(s == self.seq for _, s in self.answers):
                        self.pump(0.05)
                    self.answers = [(t, s) for t, s in self.answers if s != self.seq]
                return
        raise Failure("frame %d never acknowledged" % self.seq)

    def recv(self, n):
        deadline = time.monotonic() + 10
        while not self.stream and time.monotonic() < deadline:
            self.pump(0.1)
        if not self.stream:
            raise Failure("no reply")
        out = bytes(self.stream[:n])
        del self.stream[:n]
        return out

    def settimeout(self, _):
        pass


def client(link):
    c = isrv_client.Client.__new__(isrv_client.Client)
    c.sock = link
    c.sequence = 0
    c.handle = 0
    return c


def scenario_golden(link):
    c = client(link)
    check(c.login(1) == 0, "reader login")
    c.sequence = 41
    link.sendall(frame(request(200, 42, struct.pack(">IIIII", c.handle, 1, 2, 0, 100))))
    head, service, seq, status, body, payload = c.reply()
    check(head[:4] == bytes.fromhex("87654321") and head[12:16] == b"\0\0\0\0", "frame header bytes")
    check(service == 200 and seq == 42 and len(body) == 16 and status == 0, "ReadParam reply")
    check(struct.unpack(">d", body[4:12])[0] == 60.0, "ReadParam value (fixture 60.0)")
    items = b"".join(struct.pack(">IIII", 0, 0, 0, 102) for _ in range(199))
    c.send(400, struct.pack(">II", c.handle, 199) + items)
    head, service, seq, status, body, payload = c.reply()
    check(len(payload) == 3212 and status == 0 and service == 400, "199-item reply %d bytes" % len(payload))
    print("golden requests answered over the line")


def scenario_logins(link):
    c = client(link)
    check(c.login(0) != 0, "controller login without the credential refused on a serial line")
    check(c.login(4) != 0, "local-only class refused on a serial line")
    check(c.login(0, password=CREDENTIAL) == 0, "controller login with the credential")
    print("serial logins checked")


def scenario_faults(link, count):
    c = client(link)
    check(c.login(1) == 0, "reader login")
    faults = ["flip", "split", "twice", "delay", "dropack"]
    for i in range(count):
        fault = faults[(i // 7) % len(faults)] if i % 7 == 6 else None
        if fault == "dropack":
            link.fault = None
            c.send(200, struct.pack(">IIIII", c.handle, 0, 0, 0, 100))
            link.fault = "dropack"
            head, service, seq, status, body, payload = c.reply()
        else:
            link.fault = fault
            c.send(200, struct.pack(">IIIII", c.handle, 0, 0, 0, 100))
            head, service, seq, status, body, payload = c.reply()
        check(seq == c.sequence and status == 0, "request %d (%s): reply %d status %d" % (i, fault, seq, status))
    # Nothing extra may follow: a request run twice would leave a second reply.
    end = time.monotonic() + 0.5
    while time.monotonic() < end:
        link.pump(0.05)
    check(not link.stream, "no reply beyond one per request")
    print("%d requests with faults every 7th frame, each answered once" % count)


def main():
    path, scenario = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 350
    link = Link(path)
    # The analyser pings a new line at once; answer it before the first request.
    link.pump(2.0)
    try:
        if scenario == "golden":
            scenario_golden(link)
        elif scenario == "logins":
            scenario_logins(link)
        elif scenario == "faults":
            scenario_faults(link, count)
        else:
            raise Failure("unknown scenario " + scenario)
    except (Failure, EOFError) as e:
        print("FAILED:", e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
