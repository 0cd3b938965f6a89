#!/usr/bin/env python3
"""The automation tables as the PC moves them, in stream-selector mode (a four-stream selector configured
on the analyser, the PC's configuration naming it): the table-wide list, the sequence table (command 22,
appends 19), the calibration block (21, appends 18) and the verification block (23, appends 20), each line
with its solution slot (1010 by table), the block schedules; then the upload, which must give back what
was sent."""
import transfer as t

# PC tables by line index: unused lines (no replicates, no run type, level 0 or -1) leave no gap.
SEQUENCE = [{"RunType": 1, "CalLevel": 0, "Replicates": 2, "Stream": 1, "FlushTime": 30.0, "Slot": 0},
            {"RunType": 1, "CalLevel": 0, "Replicates": 0, "Stream": 2, "FlushTime": 30.0, "Slot": 0},
            {"RunType": 2, "CalLevel": 1, "Replicates": 1, "Stream": 3, "FlushTime": 45.0, "Slot": 2},
            {"RunType": 4, "CalLevel": 2, "Replicates": 3, "Stream": 4, "FlushTime": 60.5, "Slot": 0}]
CALIBRATION = [{"Replicates": 3, "CalLevel": 1, "RFCalcType": 0, "Stream": 4, "FlushTime": 90.0, "Slot": 0},
               {"Replicates": 2, "CalLevel": -1, "RFCalcType": 0, "Stream": 4, "FlushTime": 90.0, "Slot": 0},
               {"Replicates": 2, "CalLevel": 2, "RFCalcType": 1, "Stream": 3, "FlushTime": 80.0, "Slot": 1}]
VERIFICATION = [{"Replicates": 2, "CalLevel": -1, "Stream": 2, "FlushTime": 20.0, "Slot": 0},
                {"Replicates": 1, "CalLevel": 1, "Stream": 2, "FlushTime": 25.0, "Slot": 3}]
MAIN = {"TimeRunCycle": 90.0, "AutoStart": False, "EndLessSeq": False, "Repeats": 4, "IgnoreCycleTimeCalVerf": True,
        "StreamHomePos": 1, "StreamAhead": True}
CAL = {"StartOnSeqStart": True, "BlockCriteria": 1, "OnTimeElapsed": 24.0, "OnFailure": True}
VFY = {"StartOnSeqStart": False, "BlockCriteria": 3, "CalFixedHour": 6, "CalFixedMinute": 30, "CalOnceEveryDays": 7}


def flag(v):
    return 1 if v else 0


def download(s, seq, cal, vfy):
    b = s.buffer
    b.clear()
    b.add(11, real=MAIN["TimeRunCycle"] / 60)
    b.add(522, integer=flag(MAIN["AutoStart"]))
    b.add(12, integer=flag(MAIN["EndLessSeq"]))
    if not MAIN["EndLessSeq"]:
        b.add(15, integer=MAIN["Repeats"])
    b.add(89, integer=flag(MAIN["IgnoreCycleTimeCalVerf"]))
    b.add(525, integer=1)
    b.add(523, integer=MAIN["StreamHomePos"])
    s.write_list("list A")
    for clear, append, table, used, items, channel in (
            (22, 19, seq, lambda l: l["Replicates"] > 0 and l["RunType"] > 0,
             lambda l: [(23, l["RunType"] - 1, None), (25, l["CalLevel"], None), (24, l["Replicates"], None),
                        (22, l["Stream"], None), (26, None, l["FlushTime"])], 1),
            (21, 18, cal, lambda l: l["Replicates"] > 0 and l["CalLevel"] > 0,
             lambda l: [(28, l["Replicates"], None), (29, l["CalLevel"], None), (71, l["RFCalcType"], None),
                        (27, l["Stream"], None), (30, None, l["FlushTime"])], 2),
            (23, 20, vfy, lambda l: l["Replicates"] > 0,
             lambda l: [(32, l["Replicates"], None), (33, l["CalLevel"], None), (31, l["Stream"], None),
                        (34, None, l["FlushTime"])], 3)):
        s.expect_command(clear)
        k = 0
        for line in table:
            if not used(line):
                continue
            if k >= 1:
                s.expect_command(append)
            k += 1
            b.clear(step=False)
            for number, integer, real in items(line):
                b.add(number, channel=0, step=k, integer=integer, real=real)
            b.add(1010, channel=channel, step=k, integer=line["Slot"])
            s.write_list("table %d line %d" % (channel, k))
    b.clear()
    b.add(16, integer=flag(CAL["StartOnSeqStart"]))
    b.add(17, integer=CAL["BlockCriteria"])
    b.add(13, real=CAL["OnTimeElapsed"] * 60)
    b.add(19, integer=flag(VFY["StartOnSeqStart"]))
    b.add(20, integer=VFY["BlockCriteria"])
    b.add(67, integer=VFY["CalFixedHour"])
    b.add(68, integer=VFY["CalFixedMinute"])
    b.add(69, integer=VFY["CalOnceEveryDays"])
    b.add(63, integer=flag(MAIN["StreamAhead"]))
    b.add(35, integer=flag(CAL["OnFailure"]))
    s.write_list("list B")


def upload(s):
    b = s.buffer
    b.clear()
    for number in (522, 11, 12, 15, 523, 16, 17, 13, 18, 19, 20, 14, 21, 35, 64, 65, 66, 63, 89, 67, 68, 69,
                   143, 144, 145):
        b.add(number)
    v = {r.number: r for r in s.read_list("list A")}
    got = {"Repeats": v[15].integer, "EndLessSeq": v[12].integer == 1, "SeqSteps": v[144].integer,
           "CALSteps": v[143].integer, "VFYSteps": v[145].integer, "lines": {}}
    for channel, count, numbers in ((1, got["SeqSteps"], (23, 25, 24, 22, 26)), (2, got["CALSteps"], (28, 29, 71, 27, 30)),
                                    (3, got["VFYSteps"], (32, 33, 31, 34))):
        lines = []
        for first in range(1, count + 1, 20):
            b.clear()
            for k in range(first, min(first + 19, count) + 1):
                for number in numbers:
                    b.add(number, channel=0, step=k)
                b.add(1010, channel=channel, step=k)
            rows = s.read_list("table %d lines from %d" % (channel, first))
            per = len(numbers) + 1
            for i in range(0, len(rows), per):
                line = {r.number: (r.real if r.number in (26, 30, 34) else r.integer) for r in rows[i:i + per]}
                if 23 in line:
                    line[23] += 1
                lines.append(line)
        got["lines"][channel] = lines
    return got


def expected(seq, cal, vfy):
    return {1: [{23: l["RunType"], 25: l["CalLevel"], 24: l["Replicates"], 22: l["Stream"], 26: l["FlushTime"],
                 1010: l["Slot"]} for l in seq if l["Replicates"] > 0 and l["RunType"] > 0],
            2: [{28: l["Replicates"], 29: l["CalLevel"], 71: l["RFCalcType"], 27: l["Stream"], 30: l["FlushTime"],
                 1010: l["Slot"]} for l in cal if l["Replicates"] > 0 and l["CalLevel"] > 0],
            3: [{32: l["Replicates"], 33: l["CalLevel"], 31: l["Stream"], 34: l["FlushTime"], 1010: l["Slot"]}
                for l in vfy if l["Replicates"] > 0]}


def compare(got, want):
    pairs = [("repeats", 15, got["Repeats"], MAIN["Repeats"]), ("sequence lines", 144, got["SeqSteps"], len(want[1])),
             ("calibration lines", 143, got["CALSteps"], len(want[2])),
             ("verification lines", 145, got["VFYSteps"], len(want[3]))]
    for channel, count in ((1, 144), (2, 143), (3, 145)):
        if t.is_gap(count):
            continue  # the lines are read up to the count the analyser reports
        for k, line in enumerate(want[channel], 1):
            have = got["lines"][channel][k - 1] if k <= len(got["lines"][channel]) else {}
            pairs += [("table %d line %d item %d" % (channel, k, n), n, have.get(n), value) for n, value in line.items()
                      if not t.is_gap(n)]
    t.compare_values([p for p in pairs if not t.is_gap(p[1])])


def replay():
    s = t.Session()
    if t.READER:
        other = [dict(l, Replicates=l["Replicates"] + 1) for l in SEQUENCE]
        s.step("download refused to a reader", lambda: download(s, other, CALIBRATION, VERIFICATION))
    else:
        s.step("download", lambda: download(s, SEQUENCE, CALIBRATION, VERIFICATION))
    s.step("upload gives the tables sent", lambda: compare(upload(s), expected(SEQUENCE, CALIBRATION, VERIFICATION)))
    s.done()


if __name__ == "__main__":
    t.main(replay)
