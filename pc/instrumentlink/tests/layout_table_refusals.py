#!/usr/bin/env python3
"""The record tables' own check in pcfile.py: each case changes one transcribed table in one place
(an offset, a width, an array's count, the record's size) and expects the table refused with one
message naming the record and field; the tables as transcribed must pass (run in this process); and
each table type is read as its own kind (a Boolean is not an Integer of the same width).
Usage: layout_table_refusals.py PCFILE_SCRIPT LAYOUTS_JSON"""
import copy
import importlib.util
import json
import sys


def main(argv):
    found = importlib.util.spec_from_file_location("pcfile", argv[1])
    pcfile = importlib.util.module_from_spec(found)
    found.loader.exec_module(pcfile)
    with open(argv[2]) as f:
        tables = json.load(f)
    failures = []
    for name, table in tables.items():
        try:
            pcfile._tableLayout(name, table)
        except SystemExit as e:
            failures.append("%s as transcribed refused: %s" % (name, e))

    def field(table, name):
        return next(f for f in table["fields"] if f[0] == name)

    def offset(record, name, delta):
        def change(t):
            field(t[record], name)[1] += delta
        return change

    def width(record, name, delta):
        def change(t):
            field(t[record], name)[3] += delta
        return change

    def count(record, name, written):
        def change(t):
            field(t[record], name)[2] = written
        return change

    def size(record, delta):
        def change(t):
            t[record]["size"] += delta
        return change

    cases = [
        ("an offset one byte off", "CAnyAppSampleResults", offset("CAnyAppSampleResults", "SumTotalArea", 1),
         "SumTotalArea"),
        ("a Double four bytes wide", "CAnyAppEMBTUResults3", width("CAnyAppEMBTUResults3", "StreamHv_i", -4),
         "StreamHv_i"),
        ("an array of one element less", "CAnyAppSampleResults", count("CAnyAppSampleResults", "AlarmParams",
                                                                        "37 x Boolean"), "AlarmParams"),
        ("a reserved field of one byte", "CAnyAppStatus", count("CAnyAppStatus", "reserved", "Byte"), "reserved"),
        ("a record size that the fields do not fill", "CAnyAppEMResults2", size("CAnyAppEMResults2", 1),
         "CAnyAppEMResults2"),
        ("a text one character short", "CAnyAppPeakResults1", count("CAnyAppPeakResults1", "PeakName", "text 19"),
         "PeakName"),
    ]
    for what, record, change, named in cases:
        broken = copy.deepcopy(tables)
        change(broken)
        try:
            pcfile._tableLayout(record, broken[record])
            failures.append("%s: accepted" % what)
        except SystemExit as e:
            message = str(e)
            if record not in message or named not in message or "\n" in message:
                failures.append("%s: message %r" % (what, message))
    # The kind each table type is read and filled as: a Boolean taken for an Integer keeps its width,
    # so only its kind shows it (the reader fills Booleans with small numbers, Integers with large
    # negative ones).
    kinds = [("Boolean", "bool"), ("Integer", "i16"), ("Byte", "u8"), ("Long", "i32"), ("Single", "f32"),
             ("Double", "f64"), ("16 bits", "i16"), ("3 x Boolean", ("bool", 3)), ("text 19", ("text", 19))]
    for ftype, kind in kinds:
        got = pcfile._tableType(ftype)
        if got != kind:
            failures.append("%s read as %r, not %r" % (ftype, got, kind))
    read = dict(pcfile._tableLayout("CAnyAppSampleResults", tables["CAnyAppSampleResults"]))
    if read.get("StreamOK") != "bool":
        failures.append("CAnyAppSampleResults.StreamOK, a Boolean, read as %r" % (read.get("StreamOK"),))
    for line in failures:
        print(line)
    checks = len(cases) + 1 + len(kinds) + 1
    print("%d passed, %d failed" % (checks - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
