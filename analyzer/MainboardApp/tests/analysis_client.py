#!/usr/bin/env python3
"""The host's side of one analysis against AnalyzerCore, over loopback:

    analysis_client.py PORT command NUMBER   logs in on 6120 (PORT) and executes command NUMBER
    analysis_client.py PORT write NUMBER VALUE logs in on 6120 (PORT) and writes the integer VALUE to
                                             parameter NUMBER (channel and step 0)
    analysis_client.py PORT run SECONDS      collects on the data stream (PORT + 1), starts a single
                                             run over PORT, and prints "points N first F last L" once
                                             the run's points have stopped and its results are there
                                             (the data-available counter moved), or SECONDS passed
    analysis_client.py PORT run SECONDS FOLDER  the same, then waits (up to 2 s from the run's last point)
                                             for the run's record in FOLDER/ANALYSIS.DAT and compares
                                             its fields with the readers over 6120
    analysis_client.py PORT results CHANNELS the integrator's read-outs of the last run on channels 1 to
                                             CHANNELS, checked against each other; prints "channel C
                                             peaks N" for each

Exits 0 when the server took every request, 1 with the first failure."""
import os
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "Inst", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "DataStream", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "FerrimontAPI", "tests"))
import isrv_client  # noqa: E402
import ds_client  # noqa: E402
import frx_reader  # noqa: E402
from isrv_client import Failure, check  # noqa: E402

CMD_START_RUN = 0


def command(port, number):
    isrv_client.PORT = port
    c = isrv_client.Client()
    check(c.login(0) == 0, "6120 login")
    status = c.call(300, struct.pack(">III", c.handle, 0, number))[1]
    check(status == 0, "command %d: status %d" % (number, status))
    c.close()


def write(port, number, value):
    isrv_client.PORT = port
    c = isrv_client.Client()
    check(c.login(0) == 0, "6120 login")
    body = struct.pack(">IIIIIdi", c.handle, 0, 0, 0, number, 0.0, value)
    status = c.call(205, body)[1]
    check(status == 0, "write %d = %d: status %d" % (number, value, status))
    check(c.read_param(number)[2] == value, "%d reads %r after the write" % (number, c.read_param(number)))
    c.close()


# The analysis record's gas properties (offset) and the readers that fill them: the ISO column for
# the energy-meter methods 1, 4, 5 and 7, the GPA/ASTM column for 2 and 3, and the column of every method.
RECORD_PROPERTIES = [(12, 2266, 2274, None), (16, 2267, 2292, None), (44, None, 2275, None), (48, None, 2293, None),
                     (76, None, 2276, None), (80, None, 2294, None), (108, 2269, 2277, None), (112, None, None, 2264),
                     (116, 2268, None, None), (120, None, 2278, None), (156, 2265, 2265, None),
                     (168, 2271, None, None), (176, None, None, 2262), (188, None, 2279, None)]
ISO_METHODS, BTU_METHODS = (1, 4, 5, 7), (2, 3)


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def check_record(reader, folder, counter, last_point):
    """Waits until 2 s after the run's last point for the record of analysis `counter`, then compares
    every field with a source among the readers (single precision in the record)."""
    path = os.path.join(folder, "ANALYSIS.DAT")
    record = None
    while record is None:
        if os.path.exists(path):
            for rec in frx_reader.read_file(path, fields=False).records:
                if struct.unpack_from("<I", rec.raw, 7)[0] == counter:
                    record = rec
        if record is None:
            check(time.monotonic() - last_point < 2.0, "no record of analysis %d within 2 s of the run's end" % counter)
            time.sleep(0.05)
    print("record after %.2f s" % (time.monotonic() - last_point), flush=True)
    raw = record.raw
    check(record.crc_ok, "the record's CRC")

    def value(number, step=0):
        status, real, integer = reader.read_param(number, 0, 0, step)
        check(status == 0, "read %d step %d: status %d" % (number, step, status))
        return real, integer

    compared = 0

    def same(offset, want, what):
        nonlocal compared
        got = struct.unpack_from("<f", raw, offset)[0]
        check(got == f32(want), "%s: record %r, reader %r" % (what, got, want))
        compared += 1

    check(raw[11] == value(2205)[1], "stream: record %d, reader %d" % (raw[11], value(2205)[1]))
    method = value(2260)[1]
    for offset, iso, btu, every in RECORD_PROPERTIES:
        number = every or (iso if method in ISO_METHODS else btu if method in BTU_METHODS else None)
        same(offset, value(number)[0] if number else 0.0, "property at %d (reader %s, method %d)" % (offset, number, method))
    same(212, value(2221)[0], "total area")
    same(216, value(2217)[0], "unnormalised sum")
    for i in range(1, 20):
        at = 232 + 12 * (i - 1)
        status, real, _ = reader.read_param(2233, 0, 0, i)
        if status != 0:  # past the method's components the record stays 0
            same(at + 8, 0.0, "component %d" % i)
            continue
        same(at, value(2230, i)[0], "component %d retention" % i)
        same(at + 4, value(2237, i)[0], "component %d area" % i)
        same(at + 8, real, "component %d concentration" % i)
    print("record %d compared %d values (energy-meter method %d)" % (counter, compared, method), flush=True)


def run(port, seconds, folder=None):
    ds_client.PORT = port + 1
    stream = ds_client.Client("127.0.0.1")
    check(stream.connect() == 0 and stream.start() == 0, "data stream collects")
    stream.sock.settimeout(0.5)
    isrv_client.PORT = port
    reader = isrv_client.Client()
    check(reader.login(1) == 0, "6120 login as a reader")

    def analyses():
        status, _, counter = reader.read_param(2202)
        check(status == 0, "data-available counter: status %d" % status)
        return counter

    before = analyses()
    command(port, CMD_START_RUN)
    print("run requested", flush=True)
    points = []
    last_point = time.monotonic()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            got = stream.data()[1]
            if got:
                last_point = time.monotonic()
            points.extend(got)
        except OSError:  # half a second without a message
            # The server sends the points as they come, 100 a second while the run lasts; once the
            # run's results are there as well, no point of it is still to come.
            if points and analyses() > before:
                break
    check(points, "no point of the run arrived")
    print("points %d first %d last %d" % (len(points), points[0][4], points[-1][4]), flush=True)
    if folder is not None:
        check_record(reader, folder, analyses(), last_point)
    stream.close()
    reader.close()


def results(port, channels):
    """The last run's peaks as the PC reads them: counts, each stored peak's times and area, the totals."""
    isrv_client.PORT = port
    c = isrv_client.Client()
    check(c.login(1) == 0, "6120 login")

    def value(number, channel, step=0):
        status, real, _ = c.read_param(number, 0, channel, step)
        check(status == 0, "read %d channel %d step %d: status %d" % (number, channel, step, status))
        return real

    for channel in range(1, channels + 1):
        stored, found, detected = value(1202, channel), value(1160, channel), value(1213, channel)
        check(stored == min(found, 100) and detected >= found,
              "channel %d: %d peaks reported, %d stored, %d detected" % (channel, stored, found, detected))
        area = 0.0
        for peak in range(1, int(stored) + 1):
            start, top, end = value(1161, channel, peak), value(1162, channel, peak), value(1163, channel, peak)
            check(start <= top <= end, "channel %d peak %d: start %r, top %r, end %r" % (channel, peak, start, top, end))
            check(value(1219, channel, peak) == top, "channel %d peak %d: result time" % (channel, peak))
            area += value(1203, channel, peak)
        total = value(1216, channel)
        check(abs(total - area) <= 1e-9 * max(1.0, abs(total)), "channel %d: total area %r, peaks sum %r" % (channel, total, area))
        print("channel %d peaks %d" % (channel, stored), flush=True)
    c.close()


if __name__ == "__main__":
    try:
        if sys.argv[2] == "command":
            command(int(sys.argv[1]), int(sys.argv[3]))
        elif sys.argv[2] == "write":
            write(int(sys.argv[1]), int(sys.argv[3]), int(sys.argv[4]))
        elif sys.argv[2] == "run":
            run(int(sys.argv[1]), float(sys.argv[3]), sys.argv[4] if len(sys.argv) > 4 else None)
        elif sys.argv[2] == "results":
            results(int(sys.argv[1]), int(sys.argv[3]))
        else:
            raise Failure("unknown operation " + sys.argv[2])
    except (Failure, EOFError, OSError) as e:
        print("FAIL: %s" % e, flush=True)
        sys.exit(1)
    print("OK", flush=True)
