#!/usr/bin/env python3
"""The host's side of one analysis against AnalyzerCore, over loopback:

    analysis_client.py PORT command NUMBER   logs in on 6120 (PORT) and executes command NUMBER
    analysis_client.py PORT run SECONDS      collects on the data stream (PORT + 1), starts a single
                                             run over PORT, and prints "points N first F last L" once
                                             the run's points stop for two seconds (or SECONDS pass)

Exits 0 when the server took every request, 1 with the first failure."""
import os
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "Inst", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "DataStream", "tests"))
import isrv_client  # noqa: E402
import ds_client  # noqa: E402
from isrv_client import Failure, check  # noqa: E402

CMD_START_RUN = 0


def command(port, number):
    isrv_client.PORT = port
    c = isrv_client.Client()
    check(c.login(0) == 0, "6120 login")
    status = c.call(300, struct.pack(">III", c.handle, 0, number))[1]
    check(status == 0, "command %d: status %d" % (number, status))
    c.close()


def run(port, seconds):
    ds_client.PORT = port + 1
    stream = ds_client.Client("127.0.0.1", timeout=2.0)
    check(stream.connect() == 0 and stream.start() == 0, "data stream collects")
    command(port, CMD_START_RUN)
    print("run requested", flush=True)
    points = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            points.extend(stream.data()[1])
        except OSError:  # two seconds without a message
            if points:
                break
    check(points, "no point of the run arrived")
    print("points %d first %d last %d" % (len(points), points[0][4], points[-1][4]), flush=True)
    stream.close()


if __name__ == "__main__":
    try:
        if sys.argv[2] == "command":
            command(int(sys.argv[1]), int(sys.argv[3]))
        elif sys.argv[2] == "run":
            run(int(sys.argv[1]), float(sys.argv[3]))
        else:
            raise Failure("unknown operation " + sys.argv[2])
    except (Failure, EOFError, OSError) as e:
        print("FAIL: %s" % e, flush=True)
        sys.exit(1)
    print("OK", flush=True)
