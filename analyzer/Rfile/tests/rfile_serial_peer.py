#!/usr/bin/env python3
"""The remote-file client of rfile_client.py over the serial link peer of hser_peer.py (a pseudo-terminal
that socat links to the analyser's COM1).

    rfile_serial_peer.py DEVICE FOLDER

Exit 0 when everything held; the line is dropped at the end with the connection still held."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Inst", "tests"))
import hser_peer  # noqa: E402
import rfile_client  # noqa: E402
from rfile_client import Failure, check, step  # noqa: E402


def main():
    rfile_client.FOLDER = sys.argv[2]
    link = hser_peer.Link(sys.argv[1])
    link.pump(2.0)  # the analyser pings a new line at once
    c = rfile_client.Client.__new__(rfile_client.Client)
    c.sock, c.sequence, c.handle = link, 0, 0
    try:
        check(c.connect() == 0, "connect over the line")
        data = rfile_client.pattern(1100)
        c.put("SERIAL.DAT", data)
        check(c.get("SERIAL.DAT") == data, "1100 bytes there and back")
        check(c.open("../x", 1) == 10101, "confined over the line too")
        status, entry = c.directory(1)
        check(status == 0 and entry == "SERIAL.DAT", "listing %d %r" % (status, entry))
        check(c.directory(0)[0] == 10116, "end of listing")
        check(c.disconnect() == 0, "disconnect")
        check(c.connect() == 0, "connect again")
        check(c.open("HELD.DAT", 1) == 0, "open and hold")
        step("holding")
        os.close(link.fd)  # the line goes quiet: the analyser's pings go unanswered
        step("line dropped")
    except (Failure, EOFError) as e:
        print("FAILED:", e, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
