#!/usr/bin/env python3
"""The integrator's tables of channel 1 as the PC moves them: the timed events (program 0: preset, up to 30
entries, the 31st refused with 16, ReadProgramInfo's maximum 30), the integrator settings, the peak table
(program 1, rows by Step) and the calibration (program 2, settings, row curves, points by Method), each
downloaded and uploaded again."""
import struct

import transfer as t

CH = 1
EVENTS = [(1, 6.0, 3.0), (2, 12.0, 150.0), (13, 18.0, 0.0), (18, 24.0, 1.0), (9, 30.0, 25.0)]  # N, seconds, Value
PROGRAM_FULL = 16


def program(s, service, prog, step=None):
    body = struct.pack(">IIII", s.handle, 0, CH, prog) + (struct.pack(">I", step) if step is not None else b"")
    _, status, reply, _ = s.call(service, body)
    return status, reply


def expect_program(s, service, prog, step=None, want=0):
    status, _ = program(s, service, prog, step)
    want = t.REFUSED_TO_READER if t.READER else want
    t.check(status == want, "program %d service %d entry %s: %d, expected %d" % (prog, service, step, status, want))


def program_info(s, prog):
    status, reply = program(s, 225, prog)
    t.check(status == 0, "ReadProgramInfo %d: %d" % (prog, status))
    return struct.unpack(">II", reply[4:12])


def events_download(s):
    """Preset, then as many entries as the table takes: 30, the 31st refused; the events written as the
    first five entries (the others stay empty entries the PC does not send)."""
    expect_program(s, 220, 0)
    for k in range(1, 31):
        expect_program(s, 230, 0, k)
    expect_program(s, 230, 0, 31, want=PROGRAM_FULL)
    b = s.buffer
    b.clear()
    for k, (n, seconds, value) in enumerate(EVENTS, 1):
        b.add(1104, channel=CH, step=k, real=seconds / 60.0)
        x = value / 60.0 if n == 1 else value
        b.add(1104 + n, channel=CH, step=k, real=x, integer=round(x))
    s.write_list("event list")


def events_upload(s):
    used, maximum = program_info(s, 0)
    t.check((used, maximum) == (30, 30), "program 0 holds %d of %d, expected 30 of 30" % (used, maximum))
    b = s.buffer
    b.clear()
    for e in range(1, len(EVENTS) + 1):
        for number in (1156, 1157, 1159, 1158):
            b.add(number, channel=CH, step=e)
    s.read_list("event rows")


def special(s):
    b = s.buffer
    b.clear()
    for number, integer, real in ((1100, 1, None), (2304, 0, None), (2300, 0, None), (1169, 2, None), (1171, 1, None),
                                  (1170, 0, None), (1172, None, 0.5), (1173, None, 1.0 / 6000), (1174, None, 0.0)):
        b.add(number, channel=0 if number in (1100, 2304, 2300) else CH, integer=integer, real=real)
    s.write_list("integrator settings download")
    for r in b.items():
        r.status = 0
    s.read_list("integrator settings upload")


PEAKS = [("Methane", 1.25, 0.1, 5), ("Ethane", 2.5, 0.15, 5), ("Propane", 4.0, 0.2, 4)]  # name, min, window, %


def peaks_download(s):
    expect_program(s, 220, 1)
    if s.write_param("reference mode", 1175, 0, channel=CH) == 0:
        s.write_param("no reference peak", 1320, 0, channel=CH)
    b = s.buffer
    for k, (name, ret, window, percent) in enumerate(PEAKS, 1):
        expect_program(s, 230, 1, k)
        b.clear()
        for p in range(1, 21):
            b.add(1175 + p, channel=CH, step=k, integer=ord(name[p - 1]) if p <= len(name) else 0)
        b.add(1196, channel=CH, step=k, real=ret)
        b.add(1197, channel=CH, step=k, real=window)
        b.add(1198, channel=CH, step=k, integer=percent)
        b.add(1199, channel=CH, step=k, integer=1)
        b.add(1200, channel=CH, step=k, integer=1 if k == 1 else 0)
        b.add(1201, channel=CH, step=k, integer=0)
        s.write_list("peak row %d" % k)


def peaks_upload(s):
    used, maximum = program_info(s, 1)
    t.check(used == len(PEAKS), "program 1 holds %d entries, expected %d" % (used, len(PEAKS)))
    b = s.buffer
    for k, (name, ret, _, _) in enumerate(PEAKS, 1):
        b.clear()
        for p in range(1, 21):
            b.add(1175 + p, channel=CH, step=k)
        for number in (1196, 1197, 1198, 1199, 1200, 1201, 1320):
            b.add(number, channel=CH, step=k)
        rows = s.read_list("peak row %d" % k)
        got = "".join(chr(r.integer) for r in rows[:20]).split("\0")[0]
        t.compare_values([("row %d name" % k, 1176, got, name), ("row %d retention" % k, 1196, rows[20].real, ret)])


def calibration_download(s):
    b = s.buffer
    b.clear()
    for number, integer, real in ((1327, 1, None), (1338, 3, None), (1325, 0, None), (1339, 2, None)):
        b.add(number, integer=integer, real=real)
    for number, integer, real in ((1221, 0, None), (1222, 1, None), (1223, 1, None), (1224, 100, None), (1225, 0, None),
                                  (1321, 10, None), (1228, 0, None), (1229, 0, None), (1326, None, 1.0)):
        b.add(number, channel=CH, integer=integer, real=real)
    s.write_list("calibration settings")
    expect_program(s, 220, 2)
    for k in range(1, len(PEAKS) + 1):
        expect_program(s, 230, 2, k)
        b.clear()
        for number in range(1230, 1236):
            b.add(number, channel=CH, step=k, real=float(number - 1229) * k)
        for number, integer, real in ((1236, 0, None), (1237, 1, None), (1238, 0, None), (1239, 0, None),
                                      (1240, 0, None), (1245, None, 1.0), (1246, 0, None), (1247, 0, None),
                                      (1319, 0, None), (1328, 10, None), (1329, 10, None)):
            b.add(number, channel=CH, step=k, integer=integer, real=real)
        s.write_list("calibration row %d" % k)


def points_download(s):
    """Two points for row 1, numbered by Method; then the curves recalculated (command 27)."""
    b = s.buffer
    b.clear()
    b.add(1373, channel=CH, step=1, integer=2)
    s.write_list("row 1's point count")
    for p, (amount, area, level) in enumerate(((1.0, 1000.0, 1), (2.0, 2010.0, 2)), 1):
        b.clear()
        for number, integer, real in ((1370, None, amount), (1371, None, area), (1372, level, None)):
            r = b.add(number, channel=CH, step=1, integer=integer, real=real)
            r.method = p
        s.write_list("point %d" % p)
    s.expect_command(27)


def results_upload(s):
    b = s.buffer
    b.clear()
    b.add(1331)
    s.read_list("overall calibration alarm")
    b.clear()
    for i in range(1, len(PEAKS) + 1):
        b.add(1322, channel=CH, step=i)
        b.add(1323, channel=CH, step=i)
    s.read_list("response factors")
    b.clear()
    for i in range(1, len(PEAKS) + 1):
        b.add(1257, channel=CH, step=i)
    s.read_list("point counts")
    b.clear()
    for p in range(2):
        for number in (1384, 1385, 1386):
            r = b.add(number, channel=CH, step=1)
            r.method = p + 1
    s.read_list("row 1's points")


def replay():
    s = t.Session()
    s.step("timed events downloaded", lambda: events_download(s))
    s.step("timed events uploaded", lambda: events_upload(s))
    s.step("integrator settings", lambda: special(s))
    s.step("peak table downloaded", lambda: peaks_download(s))
    s.step("peak table uploaded", lambda: peaks_upload(s))
    s.step("calibration downloaded", lambda: calibration_download(s))
    s.step("calibration points by Method", lambda: points_download(s))
    s.step("calibration results uploaded", lambda: results_upload(s))
    s.done()


if __name__ == "__main__":
    t.main(replay)
