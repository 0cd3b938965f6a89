#!/usr/bin/env python3
"""The data-stream client of ds_client.py over the serial link peer of hser_peer.py (a pseudo-terminal
that socat links to the analyser's COM1).

    ds_serial_peer.py DEVICE

Waits for a line on standard input where the test stores points; exit 0 when everything held."""
import os
import select
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Inst", "tests"))
import ds_client  # noqa: E402
import hser_peer  # noqa: E402
from isrv_client import Failure, check  # noqa: E402


def main():
    link = hser_peer.Link(sys.argv[1])
    link.pump(2.0)  # the analyser pings a new line at once
    c = ds_client.Client.__new__(ds_client.Client)
    c.sock, c.sequence, c.handle, c.pending = link, 0, 0, []
    try:
        check(c.connect() == 0, "connect over the line")
        check(c.simple(10, c.handle + 1) == 1003, "disconnect with a wrong handle: 1003")
        c.sequence += 1
        link.sendall(ds_client.frame(ds_client.request(55, c.sequence, b"")))
        check(c.start() == 0, "start collecting after an unknown service")
        ds_client.step("collecting")
        # 120 points stored at once; keep answering the analyser's pings meanwhile, or a slow test
        # machine lets the link time out before the points are asked for
        while not select.select([sys.stdin], [], [], 0)[0]:
            link.pump(0.1)
        ds_client.wait_for_test()
        counts = []
        while sum(counts) < 120:
            seq, entries = c.data()
            check(seq == c.sequence, "data sequence %d" % seq)
            counts.append(len(entries))
        # The send task may wake while the test is still storing, so the split varies; a message never
        # holds more than 50 points and none is lost or repeated.
        check(sum(counts) == 120 and all(1 <= n <= 50 for n in counts), "entries %s" % counts)
        ds_client.step("all points over the line")
        os.close(link.fd)  # the line goes quiet: the analyser's pings go unanswered
        ds_client.step("line dropped")
    except (Failure, EOFError) as e:
        print("FAILED:", e, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
