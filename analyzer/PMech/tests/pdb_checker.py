#!/usr/bin/env python3
"""Checks a parameter database file against the block layout, independently of the program.

Usage: pdb_checker.py FILE [--write-count N] [--zero-data-except BLOCK:OFFSET ...] [--pekr QUERY ...]
The file must hold 684 blocks of 512 bytes. In every block the little-endian word at 504 must equal
the sum of bytes 0-503; with --write-count, the word at 508 must equal N; with --zero-data-except,
every data byte must be zero except those listed. Prints one line per fault; exit status 1 on any.
With --pekr, prints "QUERY = value" for each integrator-method query RECORD:CHANNEL:ROW:FIELD[:ELEMENT]
(rows, levels, points and characters 1-based), read with the record layouts written out below; only the
first block of each region is taken from the layout data file."""
import json
import os
import struct
import sys

BLOCK, DATA, COUNT = 512, 504, 684


# Integrator method records: field -> (offset, struct format); arrays give the element size and count.
PEKR_CHAN = {"PEKROnOff": (0, "B"), "PEKRRunType": (1, "B"), "PEKRCalculationType": (2, "B"),
             "BlankBaselineSubtractYesNo": (3, "B"), "NoiseReductionParam": (4, "B"),
             "UseRelativeThresholdParam": (5, "B"), "ComputeBaselinesParam": (6, "B"),
             "SpikeReductionParam": (7, "d"), "DeltaTimeParam": (15, "d"), "DelayTimeParam": (23, "d"),
             "NumberPeakEventEntries": (31, "i"), "RefMode": (35, "B"), "NumberPeakIDEntries": (36, "i"),
             "RRTPeakNumber": (40, "i"), "RetentionTimeUpdatePercent": (44, "i"), "ResponseMode": (48, "i"),
             "CalibrationType": (52, "i"), "NormalizeToYesNo": (56, "B"), "NormalizeToPercent": (57, "i"),
             "FactorType": (61, "i"), "UseRefYesNo": (65, "B"), "NumberLevels": (66, "i"),
             "InverseRFYesNo": (70, "B"), "ManCoefUpdateLock": (71, "B"), "NumberCalibEntries": (72, "i"),
             "RFUnknownPeak": (76, "d")}
PEAK_EVENT = {"Time": (0, "d"), "Code": (8, "i"), "intValue": (12, "i"), "realValue": (16, "d")}
PEAK_ID = {"Name": (0, "B", 1), "RetentionTime": (20, "d"), "WindowAbsolute": (28, "d"),
           "WindowPercentage": (36, "i"), "Calibrate": (40, "B"), "Reference": (41, "B"), "SelectMode": (42, "B"),
           "GOSTMeasA": (43, "d"), "GOSTMeasB": (51, "d"), "GOSTMetrA": (59, "d"), "GOSTMetrB": (67, "d")}
CAL_TBL = {"LevelQuantity": (0, "d", 8), "ManualRespFactor": (48, "d"), "InverseRFValue": (56, "d"),
           "Model": (64, "B"), "ForceThruOrigin": (65, "B"), "WeightingModel": (66, "B"),
           "UseRespFactorFromOther": (67, "B"), "LinearCoef": (68, "d"), "InterceptCoef": (76, "d"),
           "QuadraticCoef": (84, "d"), "CubicCoef": (92, "d"), "VerificationMinimumPercent": (100, "B"),
           "VerificationMaximumPercent": (101, "B"), "CalibrationCurveType": (102, "B"),
           "UseManualResponseFactor": (103, "B"), "InitialRFPercent": (104, "B"), "CurrentRFPercent": (105, "B"),
           "InitialRF": (106, "d"), "CurrentRF": (114, "d"), "NumberCalibSamples": (122, "i")}
CAL_BACK = {"FieldCalibrationFactor": (0, "d"), "RelativeRF": (8, "d"), "LevelQuantity": (16, "d", 8)}
CAL_XY = {"x": (0, "d"), "y": (8, "d"), "levelnr": (16, "B")}
# record -> (region name, record size, rows per block, blocks per channel, fields)
PEKR_RECORDS = {"pekrChan": ("pekrchanmdb", 84, 1, 1, PEKR_CHAN),
                "peakEvent": ("peakevtmdb", 24, 20, 2, PEAK_EVENT),
                "peakID": ("peakidmdb", 75, 5, 7, PEAK_ID),
                "calTbl": ("calibtblmdb", 126, 3, 11, CAL_TBL),
                "calBack": ("calibtblmdb_Backwards", 32, 14, 11, CAL_BACK)}


def first_blocks():
    here = os.path.dirname(os.path.abspath(__file__))
    layout = os.path.join(here, "..", "..", "xtUML", "models", "enums", "SystemEnums.json")
    regions = json.load(open(layout))["parameterDatabase"]["regions"]
    return {r["name"]: r["first"] for r in regions}


def pekr_value(data, query, firsts):
    parts = query.split(":")
    record, chan, row, field = parts[0], int(parts[1]), int(parts[2]), parts[3]
    element = int(parts[4]) if len(parts) > 4 else 1
    if record == "calXY":  # row is the entry, element the point (1-80); one flat sequence of 17-byte points
        point = (chan - 1) * 2400 + (row - 1) * 80 + (element - 1)
        block, slot = firsts["calibtblXYmdb"] + point // 28, point % 28
        offset, fmt = CAL_XY[field]
        return struct.unpack_from("<" + fmt, data, block * BLOCK + slot * 17 + offset)[0]
    if record == "calTbl" and field == "LevelQuantity" and element > 6:  # levels 7-8 live in the extension
        record, element = "calBack", element - 6
    region, size, per_block, blocks, fields = PEKR_RECORDS[record]
    layout = fields[field]
    offset, fmt = layout[0], layout[1]
    if len(layout) > 2:
        offset += (element - 1) * struct.calcsize(fmt)
    index = row - 1
    block = firsts[region] + (chan - 1) * blocks + index // per_block
    return struct.unpack_from("<" + fmt, data, block * BLOCK + (index % per_block) * size + offset)[0]


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    path, rest = argv[1], argv[2:]
    want_count, allowed, zero_check, queries = None, set(), False, []
    i = 0
    while i < len(rest):
        if rest[i] == "--write-count":
            want_count = int(rest[i + 1])
            i += 2
        elif rest[i] == "--zero-data-except":
            zero_check = True
            i += 1
            while i < len(rest) and not rest[i].startswith("--"):
                b, o = rest[i].split(":")
                allowed.add((int(b), int(o)))
                i += 1
        elif rest[i] == "--pekr":
            i += 1
            while i < len(rest) and not rest[i].startswith("--"):
                queries.append(rest[i])
                i += 1
        else:
            sys.exit("unknown option " + rest[i])
    data = open(path, "rb").read()
    faults = []
    if len(data) != BLOCK * COUNT:
        faults.append("size %d, expected %d" % (len(data), BLOCK * COUNT))
    for b in range(len(data) // BLOCK):
        blk = data[b * BLOCK:(b + 1) * BLOCK]
        checksum, writes = struct.unpack_from("<II", blk, DATA)
        if checksum != sum(blk[:DATA]):
            faults.append("block %d: checksum %d, data sums to %d" % (b, checksum, sum(blk[:DATA])))
        if want_count is not None and writes != want_count:
            faults.append("block %d: write count %d, expected %d" % (b, writes, want_count))
        if zero_check:
            for o in range(DATA):
                if blk[o] and (b, o) not in allowed:
                    faults.append("block %d: data byte %d is %d" % (b, o, blk[o]))
    if queries:
        firsts = first_blocks()
        for q in queries:
            print("%s = %r" % (q, pekr_value(data, q, firsts)))
    for f in faults[:50]:
        print(f)
    print("%d blocks checked, %d faults" % (len(data) // BLOCK, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
