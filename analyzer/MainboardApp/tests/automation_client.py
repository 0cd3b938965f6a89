#!/usr/bin/env python3
"""The host's side of the automated sequence against AnalyzerCore, over 6120 on loopback (PORT):

    automation_client.py PORT rf                 prints "rf VALUE": the current response factor of
                                                 channel 3's peak-table row 1 (1323), as a reader
    automation_client.py PORT height             prints "height VALUE": the height of channel 3's first peak
                                                 in the last run (1204), as a reader
    automation_client.py PORT mode               prints "mode N": run control's mode (138), as a reader
    automation_client.py PORT analyse-refused    as the controller, while automation runs: a write of
                                                 2301 ("analyse") is refused with 31

Exits 0 when every answer was the expected one, 1 with the first difference."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "Inst", "tests"))
import isrv_client  # noqa: E402
from isrv_client import Failure, check  # noqa: E402

NOT_WRITABLE_IN_MODE = 31
# Run control's modes while automation runs: the sequence, a calibration or verification block, a stream
# equilibrating.
AUTOMATION = (2, 3, 4, 6)


def connect(cls):
    c = isrv_client.Client()
    check(c.login(cls) == 0, "6120 login as class %d" % cls)
    return c


def read(c, number, channel=0, step=0):
    status, real, integer = c.read_param(number, 0, channel, step)
    check(status == 0, "read %d channel %d step %d: status %d" % (number, channel, step, status))
    return real, integer


def rf(port):
    isrv_client.PORT = port
    c = connect(1)
    print("rf %r" % read(c, 1323, 3, 1)[0], flush=True)
    c.close()


def height(port):
    isrv_client.PORT = port
    c = connect(1)
    check(read(c, 1202, 3)[1] >= 1, "no peak on channel 3 in the last run")
    print("height %r" % read(c, 1204, 3, 1)[0], flush=True)
    c.close()


def mode(port):
    isrv_client.PORT = port
    c = connect(1)
    print("mode %d" % read(c, 138)[1], flush=True)
    c.close()


def analyse_refused(port):
    isrv_client.PORT = port
    c = connect(0)
    running = read(c, 138)[1]
    check(running in AUTOMATION, "automation is not running: mode %d" % running)
    body = struct.pack(">IIIIIdi", c.handle, 0, 0, 0, 2301, 0.0, 0)
    status = c.call(205, body)[1]
    check(status == NOT_WRITABLE_IN_MODE, "2301 while automation runs: status %d, expected %d" %
          (status, NOT_WRITABLE_IN_MODE))
    after = read(c, 138)[1]
    check(after in AUTOMATION, "automation ended before the write was answered: mode %d" % after)
    print("analyse refused %d in mode %d" % (status, running), flush=True)
    c.close()


if __name__ == "__main__":
    try:
        operations = {"rf": rf, "height": height, "mode": mode, "analyse-refused": analyse_refused}
        if len(sys.argv) != 3 or sys.argv[2] not in operations:
            raise Failure("usage: automation_client.py PORT rf|height|mode|analyse-refused")
        operations[sys.argv[2]](int(sys.argv[1]))
    except (Failure, EOFError, OSError) as e:
        print("FAIL: %s" % e, flush=True)
        sys.exit(1)
    print("OK", flush=True)
