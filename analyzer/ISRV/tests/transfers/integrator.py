#!/usr/bin/env python3
"""The integrator's tables of channel 1 as the PC moves them: the timed events (program 0: preset, up to 30
entries, the 31st refused with 16, ReadProgramInfo's maximum 30), the integrator settings, the peak table
(program 1, rows by Step) and the calibration (program 2, settings, row curves, points by Method), each
downloaded and uploaded again and compared; then the integration results' lists as the PC reads them
(no run on these simulators: every count 0)."""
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


def default_method(s):
    """On a fresh root the integrator's default method (two timed events) is there from the server's
    first answer, as the PC finds it before its download."""
    t.check(program_info(s, 0)[0] > 0, "no default method: %r" % (program_info(s, 0),))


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


# The integrator's code of each PC number sent, and the values it keeps: (code, integer, real); None: not
# written by that step (a switch keeps its real value, the peak width its integer one).
STORED = {1: (0, None, 3.0 / 60.0), 2: (5, 150, 150.0), 13: (10, 1, None), 18: (104, 1, None),
          9: (402, 25, 25.0)}


def events_upload(s):
    used, maximum = program_info(s, 0)
    t.check((used, maximum) == (30, 30), "program 0 holds %d of %d, expected 30 of 30" % (used, maximum))
    b = s.buffer
    b.clear()
    for e in range(1, len(EVENTS) + 1):
        for number in (1156, 1157, 1159, 1158):
            b.add(number, channel=CH, step=e)
    rows = s.read_list("event rows")
    pairs = []
    for e, (n, seconds, value) in enumerate(EVENTS, 1):
        code, integer, real = STORED[n]
        got_code, got_time, got_real, got_integer = (r for r in rows[4 * (e - 1):4 * e])
        pairs += [("entry %d code" % e, 1156, got_code.integer, code),
                  ("entry %d time" % e, 1157, round(got_time.real * 60, 9), seconds)]
        if integer is not None:
            pairs.append(("entry %d integer" % e, 1158, got_integer.integer, integer))
        if real is not None:
            pairs.append(("entry %d real" % e, 1159, round(got_real.real, 12), round(real, 12)))
    t.compare_values(pairs)


def special(s):
    b = s.buffer
    b.clear()
    for number, integer, real in ((1100, 1, None), (2304, 0, None), (2300, 0, None), (1169, 2, None), (1171, 1, None),
                                  (1170, 0, None), (1172, None, 0.5), (1173, None, 1.0 / 6000), (1174, None, 0.0)):
        b.add(number, channel=0 if number in (1100, 2304, 2300) else CH, integer=integer, real=real)
    s.write_list("integrator settings download")
    for r in b.items():
        r.status = 0
    rows = s.read_list("integrator settings upload")
    t.compare_values([("switch", 1100, rows[0].integer, 1), ("noise reduction", 1169, rows[3].integer, 2),
                      ("baselines", 1171, rows[4].integer, 1), ("relative threshold", 1170, rows[5].integer, 0),
                      ("spike reduction", 1172, rows[6].real, 0.5), ("sample interval", 1173, rows[7].real, 1.0 / 6000),
                      ("delay", 1174, rows[8].real, 0.0)])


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
        window, percent = PEAKS[k - 1][2:]
        t.compare_values([("row %d name" % k, 1176, got, name), ("row %d retention" % k, 1196, rows[20].real, ret),
                          ("row %d window" % k, 1197, rows[21].real, window),
                          ("row %d window percentage" % k, 1198, rows[22].integer, percent),
                          ("row %d calibrated" % k, 1199, rows[23].integer, 1),
                          ("row %d reference" % k, 1200, rows[24].integer, 1 if k == 1 else 0),
                          ("row %d select mode" % k, 1201, rows[25].integer, 0),
                          ("no reference peak", 1320, rows[26].integer, 0)])


# The calibration settings with the multi-level and GOST gates: (number, channel, integer, real).
CAL_SETTINGS = [(1327, 0, 1, None), (1338, 0, 3, None), (1325, 0, 0, None), (1339, 0, 2, None), (1420, 0, None, 5.0),
                (1387, 0, 0, None), (1221, CH, 0, None), (1222, CH, 1, None), (1223, CH, 1, None),
                (1224, CH, 100, None), (1225, CH, 0, None), (1321, CH, 10, None), (1228, CH, 0, None),
                (1229, CH, 0, None), (1326, CH, None, 1.0)]


def cal_row(k):
    """Row k's curve settings as the multi-level download writes them, coefficients included, in list
    order: (number, integer, real)."""
    row = [(n, None, float(n - 1229) * k) for n in range(1230, 1236)]
    row += [(1400, None, 7.0 * k), (1401, None, 0.5 * k), (1236, 0, None), (1237, 1, None), (1238, 0, None),
            (1239, 0, None), (1240, 0, None), (1403, None, 1.0), (1241, None, 0.01 * k), (1242, None, 0.001 * k),
            (1244, None, 0.0), (1243, None, 0.0), (1402, None, 1.0), (1245, None, 1.0), (1246, 0, None),
            (1247, 0, None), (1319, 0, None), (1328, 10, None), (1329, 10, None)]
    return row


def calibration_download(s):
    b = s.buffer
    b.clear()
    for number, channel, integer, real in CAL_SETTINGS:
        b.add(number, channel=channel, integer=integer, real=real)
    s.write_list("calibration settings")
    expect_program(s, 220, 2)
    for k in range(1, len(PEAKS) + 1):
        expect_program(s, 230, 2, k)
        b.clear()
        for number, integer, real in cal_row(k):
            b.add(number, channel=CH, step=k, integer=integer, real=real)
        s.write_list("calibration row %d" % k)


def calibration_upload(s):
    b = s.buffer
    b.clear()
    for number, channel, _, _ in CAL_SETTINGS:
        b.add(number, channel=channel)
    rows = s.read_list("calibration settings")
    t.compare_values([("setting %d" % n, n, r.integer if integer is not None else r.real,
                       integer if integer is not None else real)
                      for (n, _, integer, real), r in zip(CAL_SETTINGS, rows)])
    for k in range(1, len(PEAKS) + 1):
        b.clear()
        for number, _, _ in cal_row(k):
            b.add(number, channel=CH, step=k)
        rows = s.read_list("calibration row %d" % k)
        # The reader's replay comes after command 27 refitted row 1's curve from its two points.
        refitted = (1241, 1242, 1243, 1244) if t.READER and k == 1 else ()
        t.compare_values([("row %d item %d" % (k, n), n, r.integer if integer is not None else r.real,
                           integer if integer is not None else real)
                          for (n, integer, real), r in zip(cal_row(k), rows) if n not in refitted])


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
    t.compare_values([("overall alarm", 1331, s.read_list("overall calibration alarm")[0].integer, 0)])
    b.clear()
    for i in range(1, len(PEAKS) + 1):
        b.add(1322, channel=CH, step=i)
        b.add(1323, channel=CH, step=i)
    s.read_list("response factors")
    b.clear()
    for i in range(1, len(PEAKS) + 1):
        b.add(1257, channel=CH, step=i)
    counts = s.read_list("point counts")
    t.compare_values([("row %d's points" % (i + 1), 1257, r.integer, 2 if i == 0 else 0) for i, r in enumerate(counts)])
    b.clear()
    for p in range(2):
        for number in (1384, 1385, 1386):
            r = b.add(number, channel=CH, step=1)
            r.method = p + 1
    rows = s.read_list("row 1's points")
    t.compare_values([("point %d %s" % (i // 3 + 1, what), n, got, want) for i, (what, n, got, want) in enumerate(
        (("amount", 1384, rows[0].real, 1.0), ("area", 1385, rows[1].real, 1000.0), ("level", 1386, rows[2].integer, 1),
         ("amount", 1384, rows[3].real, 2.0), ("area", 1385, rows[4].real, 2010.0), ("level", 1386, rows[5].integer, 2)))])
    # Without the multi-level gate the same points by number: Y, X and level of point 1 and 2.
    b.clear()
    for p in range(2):
        for number in (1288 + p, 1258 + p, 1340 + p):
            b.add(number, channel=CH, step=1)
    rows = s.read_list("row 1's points by number")
    t.compare_values([("point by number", n, got, want) for n, got, want in (
        (1288, rows[0].real, 1.0), (1258, rows[1].real, 1000.0), (1340, rows[2].integer, 1),
        (1289, rows[3].real, 2.0), (1259, rows[4].real, 2010.0), (1341, rows[5].integer, 2))])


# The integration results upload's passes for channel 1 and its first peak: run type, counts, then the
# peak's identification and values, its line.
RESULT_COUNTS = (1202, 1214, 1215, 1249, 1335)
RESULT_PEAK = (1209, 1218, 1203, 1204, 1219, 1207, 1208, 1161, 1163, 1205, 1206, 1211, 1318, 1324, 1379, 1330, 1332,
               1333, 1334, 1250, 1251, 1252, 1253, 1254, 1255, 1256)


def results(s):
    b = s.buffer
    b.clear()
    b.add(1101, channel=0)
    for number in RESULT_COUNTS:
        b.add(number, channel=CH)
    rows = s.read_list("run type and counts")
    t.compare_values([("count", n, r.integer, 0) for n, r in zip(RESULT_COUNTS, rows[1:])])
    b.clear()
    for number in RESULT_PEAK:
        b.add(number, channel=CH, step=1)
    s.read_list("peak 1")
    b.clear()
    for number in range(1375, 1384):
        b.add(number, channel=CH, step=1)
    rows = s.read_list("peak-table entry 1's result")
    t.compare_values([("entry 1 not found", n, r.real, 0.0) for n, r in zip(range(1375, 1384), rows) if n != 1379])


def replay():
    s = t.Session()
    s.step("the instrument's default method", lambda: default_method(s))
    s.step("timed events downloaded", lambda: events_download(s))
    s.step("timed events uploaded", lambda: events_upload(s))
    s.step("integrator settings", lambda: special(s))
    s.step("peak table downloaded", lambda: peaks_download(s))
    s.step("peak table uploaded", lambda: peaks_upload(s))
    s.step("calibration downloaded", lambda: calibration_download(s))
    s.step("calibration uploaded", lambda: calibration_upload(s))
    s.step("calibration points by Method", lambda: points_download(s))
    s.step("calibration results uploaded", lambda: results_upload(s))
    s.step("integration results uploaded", lambda: results(s))
    s.done()


if __name__ == "__main__":
    t.main(replay)
